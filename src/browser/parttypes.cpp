/*
 * Decides the MIME type an archive part is served under from its declared type, its location and
 * its bytes. ServedMimeType trusts a specific declared type except for mislabelled style sheets,
 * then tries the file name's extension, then the first bytes.
 */
#include "browser/parttypes.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>

namespace browser {

namespace {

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
    // The query goes before the last slash is looked for, since it may hold slashes itself:
    // "css\my%20page.css?v=1/2" gives "my page.css". Decoding comes last, so an encoded %2F does
    // not split the name.
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    return QUrl::fromPercentEncoding(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
}

QByteArray SniffedType(const QByteArray &data)
{
    const QByteArray start = data.left(512).trimmed().toLower();
    if (start.startsWith("<!doctype html") || start.startsWith("<html") || start.startsWith("<head"))
        return "text/html";
    if (start.startsWith("<svg") || (start.startsWith("<?xml") && start.contains("<svg")))
        return "image/svg+xml";
    return {};
}

} // namespace

bool IsPageType(const QByteArray &mimeType)
{
    return mimeType == "text/html" || mimeType == "application/xhtml+xml";
}

QByteArray ServedMimeType(const QByteArray &declared, const QString &location, const QByteArray &data)
{
    const QString name = FileNameOf(location);
    const bool css = name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
    if (css && declared != "text/css" && (IsGeneric(declared) || declared.startsWith("text/")))
        return "text/css";
    if (!IsGeneric(declared))
        return declared;
    if (!name.isEmpty()) {
        static const QMimeDatabase database;
        const QMimeType guessed = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        // The default type means the extension told nothing, so the bytes get their turn.
        if (guessed.isValid() && !guessed.isDefault())
            return guessed.name().toLatin1();
    }
    const QByteArray sniffed = SniffedType(data);
    return sniffed.isEmpty() ? QByteArray("application/octet-stream") : sniffed;
}

} // namespace browser
