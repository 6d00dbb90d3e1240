/*
 * Fills a stamp from a single stat call, which follows symbolic links.
 */
#include "archive/filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace browser {

std::optional<FileStamp> StampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
    return FileStamp{qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

} // namespace browser
