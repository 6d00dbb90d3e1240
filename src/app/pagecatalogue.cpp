/*
 * Looks up pages by a number counted from 1, so page 1 is kPages[0], and forms their paths anew on
 * each call.
 */
#include "app/pagecatalogue.h"

#include "course/folderlookup.h"

#include <QDir>

#include <stdexcept>

namespace app {

const PageEntry &Page(int number)
{
    if (number < 1 || number > int(kPages.size()))
        throw std::out_of_range("no such page");
    return kPages[size_t(number - 1)];
}

QString PagePath(int number)
{
    const QString folder = course::ContentFolderUnder(QDir::currentPath());
    return folder + QLatin1Char('/') + course::EntryIgnoringCase(folder, QString::fromUtf16(Page(number).fileName));
}

} // namespace app
