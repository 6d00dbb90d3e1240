/*
 * Builds and takes apart the addresses of archives and of the reader's own pages, keeping no
 * state. ArchiveUrl puts an archive's address together; SegmentOf reads its first segment back,
 * which splits into token and version, and PathInArchive gives the rest. InArchiveOf and
 * WithVersion combine the two to make a new address from an old one. Paths inside an archive stay
 * percent-encoded all the way.
 */
#include "archive/pageaddress.h"

#include <QUrlQuery>

namespace browser {

namespace {

// The first mark splits a segment, so a token must hold none while a version may: "ab.1.2" is
// token "ab" at version "1.2".
constexpr QChar kVersionMark = QLatin1Char('.');
constexpr QLatin1String kDuplicatePrefix("/_part/");
constexpr QLatin1String kContentIdPrefix("/_cid/");
constexpr QLatin1String kOtherHostPrefix("/_/");
constexpr QLatin1String kDeferredPrefix("/_ref/");
constexpr QLatin1String kOwnHost("reader");
constexpr QLatin1String kMissingPath("/missing");
constexpr QLatin1String kRenderEndedPath("/render-ended");

// The first segment of an archive address's path: the token with its version.
QString SegmentOf(const QUrl &url)
{
    if (!PageAddress::IsCourseAddress(url))
        return QString();
    const QString path = url.path(QUrl::FullyEncoded);
    // Searching from 1 steps over the leading slash: in "/ab.12/x" it finds 6, and mid(1, 5) gives
    // "ab.12". With no further slash, the length -1 takes all the rest.
    const qsizetype end = path.indexOf(QLatin1Char('/'), 1);
    return path.mid(1, end < 0 ? -1 : end - 1).toLower();
}

QUrl OwnPageUrl(QLatin1String path, const QUrlQuery &query)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kArchiveScheme));
    url.setHost(kOwnHost);
    url.setPath(path);
    url.setQuery(query);
    return url;
}

} // namespace

QUrl PageAddress::ArchiveUrl(const QString &segment, const QString &pathAndQuery)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kArchiveScheme));
    url.setHost(QString::fromLatin1(kCourseHost));
    const qsizetype query = pathAndQuery.indexOf(QLatin1Char('?'));
    QString path = query < 0 ? pathAndQuery : pathAndQuery.left(query);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    // The path starts with the segment whatever the caller passes, so "//other/x" stays path and
    // cannot become a host. TolerantMode keeps existing escapes; the default mode would turn "%20"
    // into "%2520".
    url.setPath(QLatin1Char('/') + segment + path, QUrl::TolerantMode);
    if (query >= 0)
        url.setQuery(pathAndQuery.mid(query + 1), QUrl::TolerantMode);
    return url;
}

bool PageAddress::IsCourseAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String(kArchiveScheme) && url.host() == QLatin1String(kCourseHost);
}

QString PageAddress::TokenOf(const QUrl &url) { return SegmentOf(url).section(kVersionMark, 0, 0); }

QString PageAddress::VersionOf(const QUrl &url) { return SegmentOf(url).section(kVersionMark, 1); }

// `url` must be an archive's address: any other has an empty segment, and the result would name no
// archive.
QUrl PageAddress::InArchiveOf(const QUrl &url, const QString &pathAndQuery)
{
    return ArchiveUrl(SegmentOf(url), pathAndQuery);
}

QUrl PageAddress::WithVersion(const QUrl &url, const QString &version)
{
    const QString token = TokenOf(url);
    // An empty version drops the mark too: "/ab.12/x" becomes "/ab/x", or "/ab.13/x" for version
    // "13".
    return ArchiveUrl(version.isEmpty() ? token : token + kVersionMark + version, PathInArchive(url));
}

QString PageAddress::PathInArchive(const QUrl &url)
{
    const QString full = PathAndQuery(url);
    const qsizetype end = full.indexOf(QLatin1Char('/'), 1);
    if (end < 0) {
        // "/token" or "/token?query": the root, with what followed.
        const qsizetype query = full.indexOf(QLatin1Char('?'));
        return query < 0 ? QStringLiteral("/") : QLatin1Char('/') + full.mid(query);
    }
    return full.mid(end);
}

QString PageAddress::PathAndQuery(const QUrl &url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    // An empty query still counts, so "/a?" keeps its question mark.
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return path;
}

// `path` must begin with a slash, which ends the number: part 3 with "/a.png" is "/_part/3/a.png".
QString PageAddress::DuplicatePath(int part, const QString &path)
{
    return kDuplicatePrefix + QString::number(part) + path;
}

QString PageAddress::WithoutDuplicatePrefix(const QString &path)
{
    if (!path.startsWith(kDuplicatePrefix))
        return QString();
    // Starts past the prefix to find the slash after the number; "/_part/3" has none and gives an
    // empty string.
    const qsizetype slash = path.indexOf(QLatin1Char('/'), kDuplicatePrefix.size());
    return slash > 0 ? path.mid(slash) : QString();
}

QString PageAddress::ContentIdPath(const QString &encodedId) { return kContentIdPrefix + encodedId; }

QString PageAddress::OtherHostPath(const QString &host, const QString &pathAndQuery)
{
    return kOtherHostPrefix + host + pathAndQuery;
}

QString PageAddress::OtherSchemePath(const QString &scheme, const QString &encodedAddress)
{
    return kOtherHostPrefix + scheme + QLatin1Char('/') + encodedAddress;
}

QUrl PageAddress::DeferredUrl(const QUrl &context, const QUrl &reference)
{
    // Encoding the encoded reference once more hides its "/" and "?", so ArchiveUrl does not cut
    // it at its query; a "%20" inside it travels as "%2520".
    return InArchiveOf(context, kDeferredPrefix + QString::fromLatin1(
                                                      QUrl::toPercentEncoding(reference.toString(QUrl::FullyEncoded))));
}

std::optional<QUrl> PageAddress::DeferredReference(const QString &pathInArchive)
{
    if (!pathInArchive.startsWith(kDeferredPrefix))
        return std::nullopt;
    // Takes off just the one layer DeferredUrl added: "%2520" is "%20" again, still an escape
    // within the reference.
    return QUrl(QUrl::fromPercentEncoding(pathInArchive.mid(kDeferredPrefix.size()).toUtf8()));
}

bool PageAddress::IsOwnPage(const QUrl &url) { return url.host() == kOwnHost; }

QUrl PageAddress::MissingPageUrl(const QUrl &url)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), TokenOf(url));
    query.addQueryItem(QStringLiteral("name"), url.fileName(QUrl::FullyDecoded));
    return OwnPageUrl(kMissingPath, query);
}

bool PageAddress::IsMissingPage(const QUrl &url) { return IsOwnPage(url) && url.path() == kMissingPath; }

QUrl PageAddress::RenderEndedUrl(const QUrl &pageUrl, int status, int exitCode)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), TokenOf(pageUrl));
    query.addQueryItem(QStringLiteral("status"), QString::number(status));
    query.addQueryItem(QStringLiteral("code"), QString::number(exitCode));
    return OwnPageUrl(kRenderEndedPath, query);
}

bool PageAddress::IsRenderEnded(const QUrl &url) { return IsOwnPage(url) && url.path() == kRenderEndedPath; }

} // namespace browser
