#include "app/pagecatalogue.h"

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
    return QDir::currentPath() + QStringLiteral("/Data/") + QString::fromUtf16(Page(number).fileName);
}

} // namespace app
