/*
 * Builds the archive in one pass over the page's resources and then turns to the HTML. Each
 * resource becomes a finished part and leaves its new name in a map; that map rewrites the links
 * in the page, officeHead adjusts the head, and the result is converted to windows-1251. The HTML
 * part is built last but stored first. A failing step ends the work with its message.
 */
#include "office_archive.h"

#include "html_references.h"
#include "mime_encoding.h"
#include "multipart_writer.h"
#include "stable_id.h"
#include "windows1251.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The page and its files share this base, so a relative name in the HTML resolves to the
// Content-Location of the matching part.
const QByteArray location = "file:///C:/8CB3C889/";

QString partFileName(const PageResource &resource, int pictureNumber)
{
    if (resource.kind == PageResource::Kind::Stylesheet)
        return QStringLiteral("stylesheet.css");
    // Padded to three digits: picture 7 stored as PNG is image007.png.
    return QStringLiteral("image%1.%2")
        .arg(pictureNumber, 3, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(resource.extension));
}

// The head as these programs write it: a charset <meta> for the code page, unquoted rel.
Outcome<QString> officeHead(QString html, const QString &stylesheet)
{
    static const QRegularExpression meta(QStringLiteral(R"re(<meta\s+charset\s*=\s*"?utf-8"?\s*/?>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    // With nothing to replace, the page would not declare the encoding its bytes are about to get,
    // so this is an error.
    if (!html.contains(meta))
        return Failed(QStringLiteral("the page declares no <meta charset=\"utf-8\"> to replace"));

    html.replace(meta, QStringLiteral("<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"));
    if (!stylesheet.isEmpty()) {
        // The pattern looks for the stored name, so references must be rewritten before officeHead
        // runs. Escaping keeps the dots in that name from matching any character.
        const QRegularExpression link(
            QStringLiteral(R"re(<link\b[^>]*\bhref="%1"[^>]*>)re").arg(QRegularExpression::escape(stylesheet)));
        html.replace(link, QStringLiteral("<link rel=Stylesheet href=\"%1\">").arg(stylesheet));
    }
    return html;
}

} // namespace

Outcome<QByteArray> writeOfficeArchive(const PageSources &page)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversions below lose nothing even when
    // the file name is Cyrillic.
    const QByteArray stem = QUrl::toPercentEncoding(page.stem);
    const QByteArray folder = stem + ".files/";
    QMap<QString, QString> references;
    QString stylesheet;
    QList<MimePart> resourceParts;
    int pictureNumber = 0;
    for (const PageResource &resource : page.resources) {
        const bool isStylesheet = resource.kind == PageResource::Kind::Stylesheet;
        // Only pictures advance the counter, so a style sheet between two pictures leaves no gap
        // in their numbers.
        const QByteArray name = folder + partFileName(resource, isStylesheet ? 0 : ++pictureNumber).toLatin1();
        references.insert(resource.reference, QString::fromLatin1(name));
        if (isStylesheet)
            stylesheet = QString::fromLatin1(name);

        MimePart part;
        part.headers = {{"Content-Location", location + name}};
        if (isStylesheet) {
            const auto css = toWindows1251(QString::fromUtf8(resource.data));
            if (!css)
                return Failed(css.error());
            part.headers += {{"Content-Transfer-Encoding", "quoted-printable"},
                             {"Content-Type", "text/css; charset=\"windows-1251\""}};
            part.body = quotedPrintable(*css);
        } else {
            part.headers += {{"Content-Transfer-Encoding", "base64"}, {"Content-Type", resource.mimeType}};
            part.body = base64Lines(resource.data);
        }
        resourceParts.append(part);
    }

    const auto html = officeHead(replaceReferences(page.html, references), stylesheet);
    if (!html)
        return Failed(html.error());
    const auto encoded = toWindows1251(*html);
    if (!encoded)
        return Failed(encoded.error());

    MimePart root;
    root.headers = {{"Content-Location", location + stem + ".htm"},
                    {"Content-Transfer-Encoding", "quoted-printable"},
                    {"Content-Type", "text/html; charset=\"windows-1251\""}};
    root.body = quotedPrintable(*encoded);

    const QByteArray seed = page.row.archive.toUtf8();
    MultipartLayout layout;
    // No encoded body can contain this boundary: quoted-printable puts only hex digits or a line
    // break after '=', and base64 has no '_', so neither yields "=_". The seed is the archive
    // name, which keeps the boundary the same from run to run.
    layout.boundary = "----=_NextPart_01D9" + stableHex(seed, 4) + '.' + stableHex(seed + ".files", 8);
    layout.topHeaders = {"MIME-Version: 1.0", "Content-Type: multipart/related; boundary=\"" + layout.boundary + '"'};
    layout.preamble = "This is a multi-part message in MIME format.";
    layout.blankLineBeforeDelimiter = true;
    return writeMultipart(layout, QList<MimePart>{root} + resourceParts);
}
