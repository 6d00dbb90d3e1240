#pragma once

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace browser {

// One leaf of a web archive, already transfer-decoded.
struct MhtPart {
    QByteArray mimeType; // lower case, e.g. "text/html"
    QByteArray charset;  // as declared; empty when none
    QString location;    // Content-Location as written (decoded header)
    QString contentId;   // without the angle brackets
    QByteArray data;
};

struct MhtArchive {
    std::vector<MhtPart> parts;
    int root = -1; // index of the page to show
};

// Why an archive cannot be shown; the text names the damage for the user.
struct ArchiveError {
    enum Kind { Missing, NotAFile, Unreadable, Empty, TooLarge, NotAnArchive, NoPage };
    Kind kind;
    QString detail;
};

using ParseResult = std::variant<MhtArchive, ArchiveError>;

// Archives above this size get a clear page instead of being parsed.
inline constexpr qint64 kMaxArchiveBytes = qint64(768) << 20;

// Parses MIME HTML bytes. Never throws; a damaged archive gives what can be
// recovered or an ArchiveError.
ParseResult ParseArchive(const QByteArray &bytes);

// Reads and parses a file.
ParseResult LoadArchiveFile(const QString &path);

} // namespace browser
