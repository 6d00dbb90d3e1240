#pragma once

#include <QString>
#include <QStringList>

namespace course {

// Courses made on Windows name their files in any letter case ("data",
// "Введение.MHT"); these find them as Windows would. A folder is listed at
// most up to kMaxListedEntries entries, so a huge folder costs bounded time.
inline constexpr int kMaxListedEntries = 10000;

// The entry of `folder` called `name`: that exact name when it exists,
// otherwise the first (in sorted order) that differs only in letter case,
// otherwise `name` itself. The result is a name, not a path.
QString EntryIgnoringCase(const QString &folder, const QString &name);

// The content folder under `root`: root + "/" + the name found for "Data",
// joined as they are (at "/" this gives "//Data").
QString ContentFolderUnder(const QString &root);

// Files of `folder` whose names look like `name` written another way (another
// extension such as ".mhtml", "№" or blanks before the number) without being
// it in any letter case, sorted.
QStringList NearNames(const QString &folder, const QString &name);

// The key two names share when one is a near name of the other.
QString NearNameKey(const QString &name);

} // namespace course
