#pragma once

#include <QDir>
#include <QString>

namespace skin {

// Skins come from a Windows world where names ignore case: an exact match
// wins, otherwise the first entry (in name order) equal without regard to case.
// Returns the absolute path, or an empty string.
QString FindFileIgnoringCase(const QDir &dir, const QString &name);
QString FindFolderIgnoringCase(const QDir &dir, const QString &name);

} // namespace skin
