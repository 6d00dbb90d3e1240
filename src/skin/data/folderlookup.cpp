/*
 * Resolves a name to the absolute path of a file or folder directly inside a directory, trying the
 * exact spelling before a listing that ignores case; an empty string means no match.
 */
#include "folderlookup.h"

#include <QFileInfo>

namespace skin {
namespace {

QString FindEntry(const QDir &dir, const QString &name, QDir::Filters kind)
{
    // A name is one entry of the folder, never a way out of it.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || !dir.exists())
        return {};
    const QFileInfo exact(dir.filePath(name));
    // The type is tested, not mere existence: a folder bearing the wanted file's name must not be
    // returned.
    const bool wanted = (kind & QDir::Dirs) ? exact.isDir() : exact.isFile();
    if (wanted)
        return exact.absoluteFilePath();
    const QFileInfoList entries = dir.entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The listing is sorted by name, which settles the winner when several entries differ only in
    // case.
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    }
    return {};
}

} // namespace

QString FindFileIgnoringCase(const QDir &dir, const QString &name) { return FindEntry(dir, name, QDir::Files); }

QString FindFolderIgnoringCase(const QDir &dir, const QString &name) { return FindEntry(dir, name, QDir::Dirs); }

} // namespace skin
