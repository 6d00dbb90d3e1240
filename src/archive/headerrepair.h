#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace browser {

// The top header of an archive, repaired where hand edits and odd producers
// break it: a folded line that lost its indent, a multipart type without its
// boundary, a first delimiter with junk before it on its line, a byte-order
// mark or blank lines before the header, and no header at all (the file
// starts with the page, whose own header went too).
struct TopHeaderRepair {
    QByteArray header;    // header block to parse instead, ending with its blank line
    qint64 bodyStart = 0; // where the body goes on in the original bytes
    QStringList notes;    // what was repaired, in the user's words
};

// How much of the start of an archive RepairTopHeader wants to see.
inline constexpr qint64 kRepairPrefixBytes = qint64(256) * 1024;

// `prefix` is the start of the archive. Nothing when the header is sound.
std::optional<TopHeaderRepair> RepairTopHeader(const QByteArray &prefix);

} // namespace browser
