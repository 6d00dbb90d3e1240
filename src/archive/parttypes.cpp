/*
 * Works out the media type a part is served with, and says which types count as pages and which
 * the view shows itself. ServedMimeType takes the first answer that tells: a style sheet's name,
 * the declared type, the name's extension, and last the part's first bytes. The order runs from
 * cheap to costly, so the bytes are fetched only when all else is silent. The one state kept
 * between calls is a table of extensions for each thread.
 */
#include "archive/parttypes.h"

#include <algorithm>
#include <iterator>

#include <QHash>
#include <QMimeDatabase>
#include <QUrl>

namespace browser {

namespace {

// A value without a slash, such as "html", counts as no type at all, so the name and the bytes get
// their say.
bool IsGeneric(const QByteArray &type)
{
    return type.isEmpty() || type == "application/octet-stream" || type == "application/unknown" ||
           type == "application/x-unknown" || type == "unknown/unknown" || type == "binary/octet-stream" ||
           !type.contains('/');
}

QString FileNameOf(const QString &location)
{
    QString path = location;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path.at(i) == QLatin1Char('?') || path.at(i) == QLatin1Char('#')) {
            path.truncate(i);
            break;
        }
    // Decoding comes after the cuts, so that an encoded separator stays part of the name:
    // "img\a%23b.png?x=1" becomes "img/a%23b.png" and then "a#b.png". Decoded first, the "#" would
    // have ended the name at "a".
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}

// The type a file name's extension stands for; empty when none. Looking
// names up costs the database a pattern match each, and an archive may
// hold many thousands of parts: each extension is looked up once.
QByteArray TypeOfExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that ends in its dot has no extension, and one with several dots is told by the last:
    // "a.tar.gz" gives "gz".
    if (dot < 0 || dot + 1 == name.size())
        return {};
    const QString extension = name.mid(dot + 1).toLower();
    // One table for each thread needs no lock.
    thread_local QHash<QString, QByteArray> known;
    if (auto it = known.constFind(extension); it != known.cend())
        return *it;
    static const QMimeDatabase database;
    const QMimeType guessed = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    // The database's default type means it does not know the extension. It is turned into an empty
    // answer, so that the caller goes on to the bytes, and that empty answer is remembered too.
    QByteArray type = guessed.isValid() && !guessed.isDefault() ? guessed.name().toLatin1() : QByteArray();
    // Names come from the archives, so the table stops growing at 256 entries; later extensions
    // are still answered, but looked up each time.
    if (known.size() < 256)
        known.insert(extension, type);
    return type;
}

QByteArray SniffedType(const QByteArray &data)
{
    // The cut comes before the trim, so leading white space uses up part of the 512 bytes. Lower
    // case lets "<!DOCTYPE HTML" match.
    const QByteArray start = data.left(kSniffedBytes).trimmed().toLower();
    if (start.startsWith("<!doctype html") || start.startsWith("<html") || start.startsWith("<head"))
        return "text/html";
    if (start.startsWith("<svg") || (start.startsWith("<?xml") && start.contains("<svg")))
        return "image/svg+xml";
    return {};
}

} // namespace

bool IsPageType(const QByteArray &mimeType) { return mimeType == "text/html" || mimeType == "application/xhtml+xml"; }

bool IsShownInView(const QByteArray &mimeType)
{
    // Only what the engine certainly draws: it downloads what it cannot, and
    // a download writes a file before anyone is asked.
    static const QByteArray shown[] = {"text/html",
                                       "application/xhtml+xml",
                                       "text/plain",
                                       "text/css",
                                       "text/xml",
                                       "application/xml",
                                       "text/javascript",
                                       "application/javascript",
                                       "application/json",
                                       "image/svg+xml",
                                       "image/png",
                                       "image/x-png",
                                       "image/apng",
                                       "image/jpeg",
                                       "image/jpg",
                                       "image/pjpeg",
                                       "image/gif",
                                       "image/webp",
                                       "image/bmp",
                                       "image/x-icon",
                                       "image/vnd.microsoft.icon",
                                       "image/avif",
                                       "audio/mpeg",
                                       "audio/ogg",
                                       "audio/wav",
                                       "audio/x-wav",
                                       "audio/webm",
                                       "video/webm",
                                       "video/ogg"};
    // The whole value is compared, so callers pass the bare type: "text/html; charset=utf-8" would
    // not be found.
    return std::find(std::begin(shown), std::end(shown), mimeType) != std::end(shown);
}

QByteArray ServedMimeType(const QByteArray &declared, const QString &location, const std::function<QByteArray()> &start)
{
    const QString name = FileNameOf(location);
    const bool css = name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
    // Text types give way to the name here: "a.css" declared as text/plain is served as text/css,
    // while one declared as image/png keeps its type.
    if (css && declared != "text/css" && (IsGeneric(declared) || declared.startsWith("text/")))
        return "text/css";
    if (!IsGeneric(declared))
        return declared;
    QByteArray byName = TypeOfExtension(name);
    if (!byName.isEmpty())
        return byName;
    const QByteArray sniffed = SniffedType(start());
    return sniffed.isEmpty() ? QByteArray("application/octet-stream") : sniffed;
}

} // namespace browser
