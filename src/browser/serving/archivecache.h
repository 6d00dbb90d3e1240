#pragma once

#include "browser/serving/archivestore.h"
#include "archive/filestamp.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <functional>
#include <list>

namespace browser {

// A few recently parsed archives, reparsed when the file changes on disk.
// Each file's stamp is taken once per command (see ArchiveStore). One parse
// per file at a time: other threads asking for it meanwhile wait for that
// parse instead of starting their own. Safe to use from any thread.
class ArchiveCache : public ArchiveStore {
public:
    using Loader = std::function<ParseResult(const QString &path)>;
    using Stamper = std::function<std::optional<FileStamp>(const QString &path)>;

    // Keeps at most `capacity` archives and, besides the most recent one,
    // no more than `byteBudget` decoded bytes.
    explicit ArchiveCache(int capacity = 4, qint64 byteBudget = qint64(256) << 20, Loader loader = LoadArchiveFile,
                          Stamper stamper = StampOf);

    void BeginCommand() override;
    ArchiveOrError Load(const QString &path) override;
    std::shared_ptr<const ParsedArchive> Peek(const QString &path) override;
    std::optional<FileStamp> Look(const QString &path) override;

private:
    struct Entry {
        QString path;
        FileStamp stamp;
        std::shared_ptr<const ParsedArchive> parsed;
    };

    // The file's stamp in this command: looked at on disk only the first time.
    std::optional<FileStamp> StampLocked(const QString &path);
    std::shared_ptr<const ParsedArchive> FindLocked(const QString &path);
    void InsertLocked(Entry entry);

    QMutex mutex_;
    QWaitCondition parsed_;
    QSet<QString> parsing_;
    int capacity_;
    qint64 byteBudget_;
    Loader loader_;
    Stamper stamper_;
    QHash<QString, std::optional<FileStamp>> looks_; // the files looked at in this command
    std::list<Entry> entries_;                       // most recent first
};

} // namespace browser
