/*
 * Derives a token from a file's path and remembers the pair, so an address resolves only after
 * PageUrl registered its file.
 */
#include "browser/serving/archiveregistry.h"

#include <QCryptographicHash>

namespace browser {

QString ArchiveRegistry::TokenFor(const QString &absolutePath)
{
    const QByteArray hash = QCryptographicHash::hash(absolutePath.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("a") + QString::fromLatin1(hash.left(8).toHex());
}

QUrl ArchiveRegistry::PageUrl(const QString &absolutePath)
{
    const QString token = TokenFor(absolutePath);
    {
        QMutexLocker lock(&mutex_);
        paths_.insert(token, absolutePath);
    }
    return PageAddress::ArchiveUrl(token, QStringLiteral("/"));
}

QString ArchiveRegistry::PathOf(const QString &token) const
{
    if (token.isEmpty())
        return QString();
    QMutexLocker lock(&mutex_);
    // Tokens are lower case, "a" and 16 hex digits, so the address's letter case does not matter.
    return paths_.value(token.toLower());
}

} // namespace browser
