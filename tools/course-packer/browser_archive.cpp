/*
 * Builds one MIME multipart/related message from a page's HTML and its resources. A single pass
 * over the resources encodes them as parts and records the new address of each reference; the HTML
 * is then rewritten with those addresses and placed ahead of the parts. Ids, boundary and date are
 * derived from the page's table row and references, not from the clock or a random source, so the
 * same input can be packed again with the same result.
 */
#include "browser_archive.h"

#include "html_references.h"
#include "mime_encoding.h"
#include "multipart_writer.h"
#include "stable_id.h"

#include <QDateTime>
#include <QLocale>
#include <QUrl>

namespace {

const QByteArray location = "file:///C:/Users/teacher/Course/src/";

// A fixed save time per page, a few minutes apart, so that packing stays repeatable.
QByteArray saveDate(int pageNumber)
{
    // The offset is counted from 10:00:00: page 1 gets 10:04:07 and page 2 gets 10:08:14.
    const QDateTime when(QDate(2026, 1, 12), QTime(10, 0).addSecs(pageNumber * 247), Qt::UTC);
    // Qt's RFC 2822 form leaves out the weekday that saved pages carry.
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0300";
}

} // namespace

Outcome<QByteArray> writeBrowserArchive(const PageSources &page)
{
    // The archive name is part of the seed, so a picture shared by two differently named archives
    // is seeded differently in each.
    const QByteArray seed = page.row.archive.toUtf8();
    const QByteArray pageLocation = location + QUrl::toPercentEncoding(page.row.source);

    // Keyed by the reference exactly as the HTML spells it. The loop must fill it completely
    // before the root body is made, since replaceReferences leaves a reference without an entry
    // unchanged.
    QMap<QString, QString> references;
    QList<MimePart> resourceParts;
    int pictureNumber = 0;
    for (const PageResource &resource : page.resources) {
        MimePart part;
        part.headers = {{"Content-Type", resource.mimeType}};
        if (resource.kind == PageResource::Kind::Stylesheet) {
            const QByteArray id = "css-" + stableUuid(seed + resource.reference.toUtf8()) + "@mhtml.saved";
            references.insert(resource.reference, QString::fromLatin1("cid:" + id));
            part.headers += {{"Content-ID", '<' + id + '>'}, {"Content-Transfer-Encoding", "quoted-printable"}};
            part.body = quotedPrintable(resource.data);
        } else {
            const QByteArray file =
                location + "img/" + QUrl::toPercentEncoding(resource.baseName) + '.' + resource.extension;
            // Alternate from page to page too, so that one-picture pages show both kinds.
            const bool byCid = (page.row.number + pictureNumber++) % 2 == 1;
            // On page 1 the first picture gives (1 + 0) % 2 = 1 and goes by cid, the second gives
            // 0 and goes by file URL; page 2 starts with the file URL. Style sheets do not advance
            // the count.
            if (byCid) {
                const QByteArray id = "image-" + stableUuid(seed + resource.reference.toUtf8()) + "@mhtml.saved";
                part.headers += {{"Content-ID", '<' + id + '>'}};
                references.insert(resource.reference, QString::fromLatin1("cid:" + id));
            } else {
                references.insert(resource.reference, QString::fromLatin1(file));
            }
            // The location is written for both kinds of picture. For one referred to by URL it is
            // the only link between the HTML and this part, so it has to be the same string that
            // was put into the references.
            part.headers += {{"Content-Transfer-Encoding", "base64"}, {"Content-Location", file}};
            part.body = base64Lines(resource.data);
        }
        resourceParts.append(part);
    }

    // Made after the resources because its body needs their addresses, yet joined in front of them
    // at the end, so the HTML is the first part.
    MimePart root;
    root.headers = {{"Content-Type", "text/html"},
                    {"Content-ID", "<frame-" + stableHex(seed + "frame", 32) + "@mhtml.saved>"},
                    {"Content-Transfer-Encoding", "quoted-printable"},
                    {"Content-Location", pageLocation}};
    root.body = quotedPrintable(replaceReferences(page.html, references).toUtf8());

    MultipartLayout layout;
    layout.boundary = "----MultipartBoundary--" + stableAlnum(seed, 42) + "----";
    // The Content-Type header quotes layout.boundary, so the boundary has to be set before this
    // list is built.
    layout.topHeaders = {"From: <Saved by a web browser>",
                         "Snapshot-Content-Location: " + pageLocation,
                         "Subject: " + encodedWords(page.title, 9),
                         "Date: " + saveDate(page.row.number),
                         "MIME-Version: 1.0",
                         "Content-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"" +
                             layout.boundary + '"'};
    return writeMultipart(layout, QList<MimePart>{root} + resourceParts);
}
