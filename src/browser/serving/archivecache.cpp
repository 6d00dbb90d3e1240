#include "browser/serving/archivecache.h"

#include <QCryptographicHash>

#include <algorithm>

namespace browser {

namespace {

// A short name for one state of a file, fit for an address.
QString VersionName(const FileStamp &stamp)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const qint64 field : {stamp.device, stamp.inode, stamp.size, stamp.modifiedNs, stamp.changedNs})
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&field), sizeof field));
    return QString::fromLatin1(hash.result().left(4).toHex());
}

} // namespace

std::shared_ptr<const ParsedArchive> MakeParsedArchive(const QString &path, MhtArchive archive, const QString &version)
{
    auto parsed = std::make_shared<ParsedArchive>(ParsedArchive{path, std::move(archive), PartIndex(), 0, version});
    parsed->index = PartIndex(parsed->archive);
    parsed->bytes = parsed->archive.HeldBytes();
    return parsed;
}

ArchiveCache::ArchiveCache(int capacity, qint64 byteBudget, Loader loader, Stamper stamper)
    : capacity_(capacity), byteBudget_(byteBudget), loader_(std::move(loader)), stamper_(std::move(stamper))
{
}

void ArchiveCache::BeginCommand()
{
    QMutexLocker lock(&mutex_);
    looks_.clear();
}

std::optional<FileStamp> ArchiveCache::StampLocked(const QString &path)
{
    auto look = looks_.find(path);
    if (look == looks_.end())
        look = looks_.insert(path, stamper_(path));
    return *look;
}

std::shared_ptr<const ParsedArchive> ArchiveCache::FindLocked(const QString &path)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.path == path; });
    if (it == entries_.end())
        return nullptr; // nothing kept that the file's stamp would have to vouch for
    const std::optional<FileStamp> stamp = StampLocked(path);
    if (stamp && it->stamp == *stamp) {
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().parsed;
    }
    entries_.erase(it); // the file changed or went away
    return nullptr;
}

void ArchiveCache::InsertLocked(Entry entry)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->path == entry.path) {
            entries_.erase(it);
            break;
        }
    entries_.push_front(std::move(entry));
    qint64 total = 0;
    int count = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        total += it->parsed->bytes;
        ++count;
        if (it != entries_.begin() && (count > capacity_ || total > byteBudget_))
            it = entries_.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<const ParsedArchive> ArchiveCache::Peek(const QString &path)
{
    QMutexLocker lock(&mutex_);
    return FindLocked(path);
}

std::optional<FileStamp> ArchiveCache::Look(const QString &path)
{
    QMutexLocker lock(&mutex_);
    return StampLocked(path);
}

ArchiveOrError ArchiveCache::Load(const QString &path)
{
    QMutexLocker lock(&mutex_);
    while (parsing_.contains(path))
        parsed_.wait(&mutex_);
    if (auto cached = FindLocked(path))
        return cached;
    // Taken before the file is read: should it change while it is read, the
    // next command's look sees the change and reads it again.
    const std::optional<FileStamp> stamp = StampLocked(path);
    parsing_.insert(path);
    // However the parse ends, a throw included, the file is no longer being
    // parsed: else every later load of it would wait for ever.
    struct ParseMark {
        ArchiveCache &cache;
        QMutexLocker<QMutex> &lock;
        const QString &path;
        ~ParseMark()
        {
            if (!lock.isLocked())
                lock.relock();
            cache.parsing_.remove(path);
            cache.parsed_.wakeAll();
        }
    } mark{*this, lock, path};
    lock.unlock();

    ParseResult result = loader_(path);
    if (!result)
        return Failed(std::move(result).error());
    std::shared_ptr<const ParsedArchive> parsed =
        MakeParsedArchive(path, std::move(result).value(), stamp ? VersionName(*stamp) : QString());

    lock.relock();
    if (stamp)
        InsertLocked({path, *stamp, parsed});
    return parsed;
}

} // namespace browser
