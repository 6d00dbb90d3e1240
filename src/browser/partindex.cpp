/*
 * Gives the parts of a parsed archive paths to be served under, and finds a part again from a
 * requested path or from a URL. The constructor does the building: it works out one path per part
 * relative to the root page's URL, then fills hash lookups by folded path, by location and by
 * content id. The two Find methods read those lookups and answer with an index into the archive's
 * parts, or -1. Stored and requested strings must pass through the same key functions, so a change
 * to a key's form has to reach both sides.
 */
#include "browser/partindex.h"

namespace browser {

namespace {

// Decoding comes before case folding, so "/Img/A%20b.png" and "/img/a b.png" share one key.
QString FoldedPathKey(const QString &pathAndQuery)
{
    return QUrl::fromPercentEncoding(pathAndQuery.toUtf8()).toCaseFolded();
}

QString PathAndQuery(const QUrl &url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return path;
}

QUrl UrlOfLocation(const QString &location)
{
    QString text = location.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl(text, QUrl::TolerantMode);
}

} // namespace

QString PartIndex::LocationKey(const QString &location)
{
    QString text = location.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text = QUrl::fromPercentEncoding(text.toUtf8());
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // file:/C:/x, file:///C:/x and file://C:/x name the same file.
        qsizetype i = 5;
        while (i < text.size() && text.at(i) == QLatin1Char('/'))
            ++i;
        text = QStringLiteral("file:///") + text.mid(i);
        return text.toCaseFolded();
    }
    return text;
}

PartIndex::PartIndex(const MhtArchive &archive) : root_(archive.root)
{
    QUrl rootUrl;
    if (root_ >= 0 && !archive.parts[size_t(root_)].location.isEmpty())
        rootUrl = UrlOfLocation(archive.parts[size_t(root_)].location);

    auto add = [this](int index, const QString &path) {
        servePaths_.insert(index, path);
        byPath_.insert(FoldedPathKey(path), index); // later parts do not displace earlier ones
    };
    // The root first, so that it keeps its own path against duplicates.
    if (root_ >= 0)
        add(root_, ServePathFor(archive.parts[size_t(root_)], rootUrl, root_));
    for (int i = 0; i < int(archive.parts.size()); ++i) {
        const MhtPart &part = archive.parts[size_t(i)];
        // The root already has its path, but still needs its location and content id entered
        // below.
        if (i != root_) {
            const QString path = ServePathFor(part, rootUrl, i);
            servePaths_.insert(i, path);
            const QString key = FoldedPathKey(path);
            // A part whose key is taken keeps its entry in servePaths_, yet a lookup of that path
            // yields the part entered first.
            if (!byPath_.contains(key))
                byPath_.insert(key, i);
        }
        if (!part.location.isEmpty()) {
            const QString key = LocationKey(part.location);
            if (!byLocation_.contains(key))
                byLocation_.insert(key, i);
        }
        if (!part.contentId.isEmpty()) {
            const QString key = part.contentId.toCaseFolded();
            if (!byCid_.contains(key))
                byCid_.insert(key, i);
        }
    }
}

QString PartIndex::ServePathFor(const MhtPart &part, const QUrl &rootUrl, int index) const
{
    if (part.location.isEmpty()) {
        if (index == root_)
            return QStringLiteral("/");
        return QStringLiteral("/_cid/") + QString::fromUtf8(QUrl::toPercentEncoding(
                   part.contentId.isEmpty() ? QString::number(index) : part.contentId));
    }
    QUrl url = UrlOfLocation(part.location);
    if (url.isRelative() && rootUrl.isValid() && !rootUrl.isRelative())
        url = rootUrl.resolved(url);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().compare(rootUrl.host(), Qt::CaseInsensitive) == 0)
            return PathAndQuery(url);
        return QStringLiteral("/_/") + url.host().toLower() + PathAndQuery(url);
    }
    if (scheme == QLatin1String("file") || url.isRelative()) {
        QString path = PathAndQuery(url);
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        return path;
    }
    if (scheme == QLatin1String("cid"))
        return QStringLiteral("/_cid/") + url.path(QUrl::FullyEncoded);
    return QStringLiteral("/_/") + scheme + QLatin1Char('/') +
           QString::fromUtf8(QUrl::toPercentEncoding(url.toString()));
}

int PartIndex::FindByServePath(const QString &pathAndQuery) const
{
    const QString key = FoldedPathKey(pathAndQuery);
    if (auto it = byPath_.constFind(key); it != byPath_.cend())
        return *it;
    // An exact match goes first; after that "/s.css?v=2" can still find a part stored as "/s.css".
    const qsizetype query = key.indexOf(QLatin1Char('?'));
    if (query >= 0)
        if (auto it = byPath_.constFind(key.left(query)); it != byPath_.cend())
            return *it;
    return -1;
}

int PartIndex::FindByReference(const QUrl &url) const
{
    if (url.scheme().compare(QLatin1String("cid"), Qt::CaseInsensitive) == 0) {
        // Content ids are stored without percent-encoding, so the reference is decoded before
        // folding.
        const QString id = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8());
        if (auto it = byCid_.constFind(id.toCaseFolded()); it != byCid_.cend())
            return *it;
        return -1;
    }
    if (auto it = byLocation_.constFind(LocationKey(url.toString())); it != byLocation_.cend())
        return *it;
    return -1;
}

} // namespace browser
