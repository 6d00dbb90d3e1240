#pragma once

#include <QString>

#include <optional>

namespace browser {

// What tells one state of a file from another: a page replaced in place, by
// renaming or within the same second all change it.
struct FileStamp {
    qint64 device = 0, inode = 0, size = 0;
    qint64 modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

// Nothing when the file cannot be looked at.
std::optional<FileStamp> StampOf(const QString &path);

} // namespace browser
