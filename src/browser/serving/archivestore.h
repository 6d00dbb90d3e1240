#pragma once

#include "archive/filestamp.h"
#include "archive/mhtarchive.h"
#include "archive/partindex.h"

#include <QString>

#include <memory>
#include "support/expected.h"

namespace browser {

struct ParsedArchive {
    QString path;
    MhtArchive archive;
    PartIndex index;
    qint64 bytes = 0; // memory it holds: its bytes and the parts kept decoded
    QString version;  // of the file it was read from: tells its pages' addresses from the file's before
};

using ArchiveOrError = ArchiveResult<std::shared_ptr<const ParsedArchive>>;

// Where the server gets parsed archives from. Safe to use from any thread.
//
// A file is looked at on disk once per command of the reader: the page a
// command opens and every part that page asks for then are answered from
// that one look, and the next command looks again, so a file replaced
// between two commands is read anew.
class ArchiveStore {
public:
    virtual ~ArchiveStore() = default;
    // A new command: what was seen of the files so far no longer counts. A
    // store that keeps nothing between requests has nothing to forget.
    virtual void BeginCommand() {}
    // The archive as the file holds it now; may read and parse, so it may
    // take long: never call it on the user-interface thread.
    virtual ArchiveOrError Load(const QString &path) = 0;
    // The parsed archive when it is at hand and still current; never parses.
    virtual std::shared_ptr<const ParsedArchive> Peek(const QString &path) = 0;
    // The file's stamp as this command sees it, by the rule Load goes by;
    // nothing when the file cannot be looked at. What is made from an
    // archive and kept (a page's text) stays current while this is the same.
    virtual std::optional<FileStamp> Look(const QString &path) { return StampOf(path); }
};

std::shared_ptr<const ParsedArchive> MakeParsedArchive(const QString &path, MhtArchive archive,
                                                       const QString &version = QString());

} // namespace browser
