/*
 * Unpacks archives into ordinary files, so that their pages can be opened by file URL. Extract
 * gives each part a path under the target directory, taken from its serve path, then writes the
 * parts, pointing references in text parts at those files. ReadPages does this for the catalogue's
 * pages and then for up to `count` archives of the corpus manifest, keeping each archive's path
 * beside its extracted root and a command string.
 */
#include "extractedpages.h"

#include "app/pagecatalogue.h"
#include "archive/mhtarchive.h"
#include "archive/pageaddress.h"
#include "archive/partindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A reference of a text part: an attribute value, a CSS url(), or an
// absolute URL of a scheme the archive may hold written anywhere else.
const QRegularExpression &References()
{
    // For src="a.png" group 1 holds a.png without the quote; a bare cid:x lands in group 2.
    static const QRegularExpression pattern(
        QStringLiteral(R"re((?:\b(?:src|href|background|poster|data|lowsrc)\s*=\s*["']?|url\(\s*["']?)([^"'()\s<>]+))re"
                       R"re(|\b((?:cid|https?|file):[^"'()\s<>]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The part `reference`, read in the part served at `base`, names; -1 when
// the archive does not hold it.
int PartOf(const browser::PartIndex &index, const QString &base, const QString &reference)
{
    const QUrl url(reference);
    if (!url.isRelative())
        return index.FindByReference(url);
    const QUrl resolved = QUrl(QStringLiteral("mht://page") + base).resolved(url);
    return index.FindByServePath(browser::PageAddress::PathAndQuery(resolved));
}

QByteArray Rewritten(const QByteArray &data, const browser::PartIndex &index, const QString &base,
                     const std::vector<QString> &files)
{
    // Latin-1 gives one character per byte, so match offsets in `text` also index `data`.
    const QString text = QString::fromLatin1(data); // references are ASCII; other bytes kept as they are
    QByteArray rewritten;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : References().globalMatch(text)) {
        const int group = match.capturedStart(1) >= 0 ? 1 : 2;
        if (match.capturedStart(group) < from)
            continue;
        QString reference = match.captured(group);
        reference.replace(QLatin1String("&amp;"), QLatin1String("&")); // as the page's parser hands it on
        // A bare fragment stays within its own page. Skipped references leave `from` alone, so
        // their bytes are copied with the next piece.
        if (reference.startsWith(QLatin1Char('#')))
            continue;
        const int part = PartOf(index, base, reference);
        if (part < 0)
            continue;
        rewritten += data.mid(from, match.capturedStart(group) - from);
        rewritten += QUrl::fromLocalFile(files[size_t(part)]).toEncoded();
        from = match.capturedEnd(group);
    }
    return rewritten + data.mid(from);
}

} // namespace

QUrl Extract(const QString &archivePath, const QString &directory)
{
    browser::ParseResult result = browser::LoadArchiveFile(archivePath);
    const browser::MhtArchive *archive = result ? &result.value() : nullptr;
    if (!archive || archive->root < 0)
        return {};
    const browser::PartIndex index(*archive);
    // Indexed like archive->parts and filled before anything is written, since a part may refer to
    // a later one.
    std::vector<QString> files;
    for (int i = 0; i < int(archive->parts.size()); ++i) {
        QString path = index.ServePath(i);
        // The query is cut before decoding, so an encoded question mark stays in the name:
        // /a%20b.htm?x=1 becomes /a b.htm.
        path = QUrl::fromPercentEncoding(path.left(path.indexOf(QLatin1Char('?'))).toUtf8());
        // A path ending in a slash would name a directory, not a file.
        if (path.endsWith(QLatin1Char('/')))
            path += QStringLiteral("index.html");
        files.push_back(directory + path);
    }
    for (int i = 0; i < int(archive->parts.size()); ++i) {
        const browser::MhtPart &part = archive->parts[size_t(i)];
        QByteArray data = part.data.Decoded();
        if (part.mimeType.startsWith("text/"))
            data = Rewritten(data, index, index.ServePath(i), files);
        QDir().mkpath(QFileInfo(files[size_t(i)]).absolutePath());
        QFile out(files[size_t(i)]);
        if (out.open(QIODevice::WriteOnly))
            out.write(data);
    }
    return QUrl::fromLocalFile(files[size_t(archive->root)]);
}

std::vector<Page> ReadPages(const QString &corpus, int count, const QString &into)
{
    std::vector<Page> pages;
    for (const app::PageEntry &entry : app::kPages) {
        const QString archive = app::PagePath(entry.number);
        pages.push_back({"page " + std::to_string(entry.number), archive,
                         Extract(archive, into + "/p" + QString::number(entry.number)),
                         std::string("menu ") + entry.menuItem});
    }
    QFile manifest(corpus + "/MANIFEST.tsv");
    // Without a manifest the result is the catalogue's pages alone.
    if (!manifest.open(QIODevice::ReadOnly))
        return pages;
    // The first line is passed over; in the others the name is the text before the first tab.
    manifest.readLine();
    int taken = 0;
    while (!manifest.atEnd() && taken < count) {
        const QString name = QString::fromUtf8(manifest.readLine().split('\t').value(0));
        const QString archive = QFileInfo(corpus + "/" + name).absoluteFilePath();
        const QUrl file = Extract(archive, into + "/c" + QString::number(taken));
        if (file.isEmpty())
            continue;
        // Counts only archives that were extracted, so one that fails uses up neither a place in
        // `count` nor a directory number.
        ++taken;
        pages.push_back({"corpus " + name.toStdString(), archive, file, "open " + archive.toStdString()});
    }
    return pages;
}
