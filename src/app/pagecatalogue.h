#pragma once

#include "course/pagetable.h"

#include <QString>

namespace app {

using course::kIntroductionPage;
using course::kPages;
using course::PageEntry;

const PageEntry &Page(int number);

// The page's path as a command forms it: the working directory read now,
// then "/Data/" and the file name, joined as they are. A course made on
// Windows may write `Data` and the file in another letter case: the names
// found are used, the exact ones first.
QString PagePath(int number);

} // namespace app
