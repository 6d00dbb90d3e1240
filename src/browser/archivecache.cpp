/*
 * Hands out parsed archives, parsing a file only when no current copy is held. Entries are kept
 * with the most recently used first, and one is current only while its stamp equals the file's.
 * Load parses without holding the mutex and marks the path in parsing_, so that other loads of
 * that path wait on parsed_ instead of parsing it as well. FindLocked and InsertLocked expect the
 * caller to hold mutex_.
 */
#include "browser/archivecache.h"

namespace browser {

std::shared_ptr<const ParsedArchive> MakeParsedArchive(const QString &path, MhtArchive archive)
{
    auto parsed = std::make_shared<ParsedArchive>(ParsedArchive{path, std::move(archive), PartIndex(), 0});
    // `archive` has been moved from by now, so the index and the size are taken from the copy in
    // place.
    parsed->index = PartIndex(parsed->archive);
    parsed->bytes = parsed->archive.HeldBytes();
    return parsed;
}

ArchiveCache::ArchiveCache(int capacity, qint64 byteBudget, Loader loader)
    : capacity_(capacity), byteBudget_(byteBudget), loader_(std::move(loader))
{
}

std::shared_ptr<const ParsedArchive> ArchiveCache::FindLocked(const QString &path,
                                                              const std::optional<FileStamp> &stamp)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path)
            continue;
        // No stamp means the file could not be vouched for, so the entry is dropped as if it had
        // changed.
        if (stamp && it->stamp == *stamp) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().parsed;
        }
        entries_.erase(it); // the file changed or went away
        return nullptr;
    }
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
        // The front entry stays even when it alone is over the budget. The sums are not lowered on
        // erasing, so everything older than the first entry past a limit goes too: with a budget
        // of 100, sizes 60, 50 and 10 leave only the 60.
        if (it != entries_.begin() && (count > capacity_ || total > byteBudget_))
            it = entries_.erase(it);
        else
            ++it;
    }
}

std::shared_ptr<const ParsedArchive> ArchiveCache::Peek(const QString &path)
{
    const std::optional<FileStamp> stamp = StampOf(path);
    QMutexLocker lock(&mutex_);
    return FindLocked(path, stamp);
}

ArchiveOrError ArchiveCache::Load(const QString &path)
{
    QMutexLocker lock(&mutex_);
    // A wake-up may be for another path, so the set is checked again each time.
    while (parsing_.contains(path))
        parsed_.wait(&mutex_);
    std::optional<FileStamp> stamp = StampOf(path);
    if (auto cached = FindLocked(path, stamp))
        return cached;
    parsing_.insert(path);
    // However the parse ends, a throw included, the file is no longer being
    // parsed: else every later load of it would wait for ever.
    struct ParseMark {
        ArchiveCache &cache;
        QMutexLocker<QMutex> &lock;
        const QString &path;
        ~ParseMark()
        {
            // After a throw from the loader the lock is still released; on the normal way out it
            // is held already. The mark is declared after the lock and so is destroyed before it,
            // with the mutex held.
            if (!lock.isLocked())
                lock.relock();
            cache.parsing_.remove(path);
            cache.parsed_.wakeAll();
        }
    } mark{*this, lock, path};
    lock.unlock();

    ParseResult result = loader_(path);
    // The file may have changed while it was read: keep the older stamp, so
    // the next look sees the change and reads it again.
    ArchiveOrError answer;
    if (auto *error = std::get_if<ArchiveError>(&result))
        answer = *error;
    else
        answer = MakeParsedArchive(path, std::move(std::get<MhtArchive>(result)));

    lock.relock();
    // Errors are not cached: a load that waited for a failed parse tries the file itself.
    if (auto *parsed = std::get_if<std::shared_ptr<const ParsedArchive>>(&answer); parsed && stamp)
        InsertLocked({path, *stamp, *parsed});
    return answer;
}

} // namespace browser
