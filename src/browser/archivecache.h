#pragma once

#include "browser/mhtarchive.h"
#include "browser/partindex.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <list>
#include <memory>

namespace browser {

struct ParsedArchive {
    QString path;
    MhtArchive archive;
    PartIndex index;
};

using ArchiveOrError = std::variant<std::shared_ptr<const ParsedArchive>, ArchiveError>;

// A few recently parsed archives, reparsed when the file changes on disk.
// Safe to use from any thread.
class ArchiveCache {
public:
    explicit ArchiveCache(int capacity = 4) : capacity_(capacity) {}

    ArchiveOrError Load(const QString &path);
    // The cached archive if it is still current, without reading the file.
    std::shared_ptr<const ParsedArchive> Peek(const QString &path);

private:
    struct Entry {
        QString path;
        qint64 size;
        QDateTime modified;
        std::shared_ptr<const ParsedArchive> parsed;
    };

    QMutex mutex_;
    int capacity_;
    std::list<Entry> entries_; // most recent first
};

} // namespace browser
