#pragma once

#include <QString>

namespace windowing {

// Title from the executable's file name: folder dropped, cut at the first full
// stop, the first
// character as a capital and the rest in lower case.
QString ApplicationTitleFromPath(const QString &executablePath);

} // namespace windowing
