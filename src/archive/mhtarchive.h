#pragma once

#include "archive/partcontent.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "support/expected.h"
#include <vector>

namespace browser {

// One leaf of a web archive.
struct MhtPart {
    QByteArray mimeType; // lower case, e.g. "text/html"; guessed from the name when declared as generic
    QByteArray charset;  // declared, or for pages found in <meta> or by the bytes; empty when none
    QString location;    // Content-Location, decoded and resolved against Content-Base
    QString contentId;   // without the angle brackets
    PartContent data;    // transfer-decoded when asked for
};

struct MhtArchive {
    std::vector<MhtPart> parts;
    int root = -1;          // index of the page to show
    QStringList repairs;    // damage that was worked around, in the user's words
    qint64 sourceBytes = 0; // of the archive held in memory for its parts; 0 when they are read from its file

    // The memory the archive holds: its bytes and the parts kept decoded.
    qint64 HeldBytes() const;
};

// Why an archive cannot be shown; the text names the damage for the user.
struct ArchiveError {
    enum Kind {
        Missing,
        NotAFile,
        Unreadable,
        Empty,
        TooLarge,
        TooManyParts,
        NotAnArchive,
        NoParts,
        NoPage,
        EmptyPage,
        TooComplex, // past a limit of archivelimits.h; detail "limit:found"
        TooDeep,    // multiparts nested deeper than kMaxNesting
        TooSlow,    // the parse took longer than its bound; detail the bound in ms
        Abandoned   // the program is ending; never shown
    };
    Kind kind;
    QString detail;
};

// What the archive layer returns: a value, or the ArchiveError saying why not.
template <class T>
using ArchiveResult = support::Expected<T, ArchiveError>;
using ParseResult = ArchiveResult<MhtArchive>;

// The failure side of any result that carries an ArchiveError.
inline support::Unexpected<ArchiveError> Failed(ArchiveError::Kind kind, QString detail = QString())
{
    return support::Unexpected(ArchiveError{kind, std::move(detail)});
}
inline support::Unexpected<ArchiveError> Failed(ArchiveError error) { return support::Unexpected(std::move(error)); }

// Archives above this size get a clear page instead of being parsed.
inline constexpr qint64 kMaxArchiveBytes = qint64(512) << 20;
// Lines that may start a part; beyond this an archive is refused, since each
// part costs the parser memory of its own whatever its size.
inline constexpr qint64 kMaxDelimiterLines = 100000;
// Archive files up to this size keep their bytes in memory once read; the
// parts of larger ones are read again from the file when they are asked
// for, so that a big archive's memory is not held twice, by us and by the
// engine that shows it.
inline constexpr qint64 kKeptArchiveBytes = qint64(16) << 20;

// Parses MIME HTML bytes. Never throws; a damaged archive gives what can be
// recovered or an ArchiveError. The parse has `boundMs` (by default
// ParseBoundMs of the size) before it is abandoned.
ParseResult ParseArchive(const QByteArray &bytes, qint64 boundMs = -1);

// Parses what an open descriptor reads from its current position; the
// descriptor stays open. Read errors give ArchiveError::Unreadable.
ParseResult ParseArchiveDescriptor(int fd);

// Reads a file whole, in large reads, and parses it. Only a failed read is
// reported as unreadable; damage the parser meets never is. A file larger
// than kKeptArchiveBytes stays open for its parts.
ParseResult LoadArchiveFile(const QString &path);

} // namespace browser
