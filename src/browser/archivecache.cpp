#include "browser/archivecache.h"

#include <QFileInfo>

namespace browser {

std::shared_ptr<const ParsedArchive> ArchiveCache::Peek(const QString &path)
{
    const QFileInfo info(path);
    QMutexLocker lock(&mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->path != path)
            continue;
        if (info.exists() && it->size == info.size() && it->modified == info.lastModified()) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().parsed;
        }
        entries_.erase(it);
        return nullptr;
    }
    return nullptr;
}

ArchiveOrError ArchiveCache::Load(const QString &path)
{
    if (auto cached = Peek(path))
        return cached;
    const QFileInfo info(path);
    ParseResult result = LoadArchiveFile(path);
    if (auto *error = std::get_if<ArchiveError>(&result))
        return *error;
    auto &archive = std::get<MhtArchive>(result);
    auto parsed = std::make_shared<ParsedArchive>(ParsedArchive{path, archive, PartIndex(archive)});
    QMutexLocker lock(&mutex_);
    entries_.push_front({path, info.size(), info.lastModified(), parsed});
    while (int(entries_.size()) > capacity_)
        entries_.pop_back();
    return std::shared_ptr<const ParsedArchive>(parsed);
}

} // namespace browser
