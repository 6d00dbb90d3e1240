#include "browser/serving/archiveregistry.h"

#include "archive/partindex.h"

#include <QCryptographicHash>

namespace browser {

QString ArchiveRegistry::TokenFor(const QString &absolutePath)
{
    const QByteArray hash = QCryptographicHash::hash(absolutePath.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("a") + QString::fromLatin1(hash.left(8).toHex());
}

QUrl ArchiveRegistry::ArchiveUrl(const QString &token, const QString &pathAndQuery)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kArchiveScheme));
    url.setHost(QString::fromLatin1(kCourseHost));
    const qsizetype query = pathAndQuery.indexOf(QLatin1Char('?'));
    QString path = query < 0 ? pathAndQuery : pathAndQuery.left(query);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    url.setPath(QLatin1Char('/') + token + path, QUrl::TolerantMode);
    if (query >= 0)
        url.setQuery(pathAndQuery.mid(query + 1), QUrl::TolerantMode);
    return url;
}

namespace {

constexpr QChar kVersionMark = QLatin1Char('.');

// The first segment of an archive URL's path: the token with its version.
QString SegmentOf(const QUrl &url)
{
    if (url.scheme() != QLatin1String(kArchiveScheme) || url.host() != QLatin1String(kCourseHost))
        return QString();
    const QString path = url.path(QUrl::FullyEncoded);
    const qsizetype end = path.indexOf(QLatin1Char('/'), 1);
    return path.mid(1, end < 0 ? -1 : end - 1).toLower();
}

} // namespace

QString ArchiveRegistry::TokenOf(const QUrl &url) { return SegmentOf(url).section(kVersionMark, 0, 0); }

QString ArchiveRegistry::VersionOf(const QUrl &url) { return SegmentOf(url).section(kVersionMark, 1); }

QUrl ArchiveRegistry::InArchiveOf(const QUrl &url, const QString &pathAndQuery)
{
    return ArchiveUrl(SegmentOf(url), pathAndQuery);
}

QUrl ArchiveRegistry::WithVersion(const QUrl &url, const QString &version)
{
    const QString token = TokenOf(url);
    return ArchiveUrl(version.isEmpty() ? token : token + kVersionMark + version, PathInArchive(url));
}

QString ArchiveRegistry::PathInArchive(const QUrl &url)
{
    const QString full = PartIndex::PathAndQuery(url);
    const qsizetype end = full.indexOf(QLatin1Char('/'), 1);
    if (end < 0) {
        // "/token" or "/token?query": the root, with what followed.
        const qsizetype query = full.indexOf(QLatin1Char('?'));
        return query < 0 ? QStringLiteral("/") : QLatin1Char('/') + full.mid(query);
    }
    return full.mid(end);
}

QUrl ArchiveRegistry::PageUrl(const QString &absolutePath)
{
    const QString token = TokenFor(absolutePath);
    {
        QMutexLocker lock(&mutex_);
        paths_.insert(token, absolutePath);
    }
    return ArchiveUrl(token, QStringLiteral("/"));
}

QString ArchiveRegistry::PathOf(const QString &token) const
{
    if (token.isEmpty())
        return QString();
    QMutexLocker lock(&mutex_);
    return paths_.value(token.toLower());
}

} // namespace browser
