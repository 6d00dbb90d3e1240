#include "archive/partindex.h"

#include "archive/charsets.h"
#include "archive/pageaddress.h"

namespace browser {

namespace {

// Longer paths are not served under the location an archive wrote: the
// engine takes no address past 2 MiB, and a page's address must leave room
// for the references made from it.
constexpr qsizetype kMaxServePath = 2048;

QUrl UrlOfLocation(const QString &location)
{
    QString text = location.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl(text, QUrl::TolerantMode);
}

QString Decoded(QString text, const QByteArray &charset)
{
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return DecodeText(QByteArray::fromPercentEncoding(text.toUtf8()), charset)
        .replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString FileNameOfKey(const QString &key)
{
    QString path = key.left(key.indexOf(QLatin1Char('?')));
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString PartIndex::LocationKey(const QString &location, const QByteArray &charset)
{
    QString text = location.trimmed();
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    text = Decoded(text, charset);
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

QString PartIndex::PathKey(const QString &pathAndQuery) const { return Decoded(pathAndQuery, charset_).toCaseFolded(); }

PartIndex::PartIndex(const MhtArchive &archive) : root_(archive.root)
{
    if (root_ >= 0) {
        charset_ = archive.parts[size_t(root_)].charset;
        if (!archive.parts[size_t(root_)].location.isEmpty())
            rootUrl_ = UrlOfLocation(archive.parts[size_t(root_)].location);
    }
    const QUrl &rootUrl = rootUrl_;

    auto add = [this](int index, QString path) {
        if (path.size() > kMaxServePath)
            path = PageAddress::DuplicatePath(index, QStringLiteral("/"));
        QString key = PathKey(path);
        // A repeated location (frames of one address, say) gets a path of its own.
        if (byPath_.contains(key)) {
            path = PageAddress::DuplicatePath(index, path);
            key = PathKey(path);
        }
        servePaths_.insert(index, path);
        byPath_.insert(key, index);
        const QString name = FileNameOfKey(key);
        if (!name.isEmpty())
            byName_[name].append(index);
    };
    // The root first, so that it keeps its own path against duplicates.
    if (root_ >= 0)
        add(root_, ServePathFor(archive.parts[size_t(root_)], rootUrl, root_));
    for (int i = 0; i < int(archive.parts.size()); ++i) {
        const MhtPart &part = archive.parts[size_t(i)];
        if (i != root_)
            add(i, ServePathFor(part, rootUrl, i));
        if (!part.location.isEmpty()) {
            const QString key = LocationKey(part.location, charset_);
            if (!byLocation_.contains(key))
                byLocation_.insert(key, i);
            // Locations written as cid: URLs stand for a Content-ID.
            if (key.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive)) {
                const QString id = key.mid(4).toCaseFolded();
                if (!byCid_.contains(id))
                    byCid_.insert(id, i);
            }
        }
        if (!part.contentId.isEmpty()) {
            const QString key = part.contentId.toCaseFolded();
            if (!byCid_.contains(key))
                byCid_.insert(key, i);
        }
    }
}

QString PartIndex::ServePathOfLocation(const QUrl &location) const
{
    MhtPart part;
    part.location = location.toString(QUrl::FullyEncoded);
    return part.location.isEmpty() ? QStringLiteral("/") : ServePathFor(part, rootUrl_, -1);
}

QString PartIndex::ServePathFor(const MhtPart &part, const QUrl &rootUrl, int index) const
{
    // Odd locations ("http:x/y") parse without a leading slash; under an
    // mht:// host the path must have one, or it would run into the host.
    QString path = LocationPathFor(part, rootUrl, index);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

QString PartIndex::LocationPathFor(const MhtPart &part, const QUrl &rootUrl, int index) const
{
    if (part.location.isEmpty()) {
        if (index == root_)
            return QStringLiteral("/");
        return PageAddress::ContentIdPath(QString::fromUtf8(
            QUrl::toPercentEncoding(part.contentId.isEmpty() ? QString::number(index) : part.contentId)));
    }
    QUrl url = UrlOfLocation(part.location);
    if (url.isRelative() && rootUrl.isValid() && !rootUrl.isRelative())
        url = rootUrl.resolved(url);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().compare(rootUrl.host(), Qt::CaseInsensitive) == 0)
            return PageAddress::PathAndQuery(url);
        return PageAddress::OtherHostPath(url.host().toLower(), PageAddress::PathAndQuery(url));
    }
    if (scheme == QLatin1String("file") || url.isRelative())
        return PageAddress::PathAndQuery(url);
    if (scheme == QLatin1String("cid"))
        return PageAddress::ContentIdPath(url.path(QUrl::FullyEncoded));
    return PageAddress::OtherSchemePath(scheme, QString::fromUtf8(QUrl::toPercentEncoding(url.toString())));
}

int PartIndex::FindByFileName(const QString &key) const
{
    // Office programs name the resource folder in the user's language and
    // not always alike in the page and in the archive: a file name that only
    // one part has is that part.
    const QString name = FileNameOfKey(key);
    if (name.isEmpty())
        return -1;
    auto it = byName_.constFind(name);
    if (it == byName_.cend() || it->size() != 1 || it->front() == root_)
        return -1;
    return it->front();
}

int PartIndex::FindByServePath(const QString &pathAndQuery) const
{
    QString key = PathKey(pathAndQuery);
    if (auto it = byPath_.constFind(key); it != byPath_.cend())
        return *it;
    // A relative reference made from a part under a duplicate's path.
    if (const QString rest = PageAddress::WithoutDuplicatePrefix(key); !rest.isEmpty()) {
        key = rest;
        if (auto it = byPath_.constFind(key); it != byPath_.cend())
            return *it;
    }
    const qsizetype query = key.indexOf(QLatin1Char('?'));
    if (query >= 0)
        if (auto it = byPath_.constFind(key.left(query)); it != byPath_.cend())
            return *it;
    return FindByFileName(key);
}

int PartIndex::FindByReference(const QUrl &url) const
{
    if (url.scheme().compare(QLatin1String("cid"), Qt::CaseInsensitive) == 0) {
        const QString id = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8());
        if (auto it = byCid_.constFind(id.trimmed().toCaseFolded()); it != byCid_.cend())
            return *it;
        return -1;
    }
    const QString key = LocationKey(url.toString(QUrl::FullyEncoded), charset_);
    if (auto it = byLocation_.constFind(key); it != byLocation_.cend())
        return *it;
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return FindByFileName(key);
    return -1;
}

} // namespace browser
