#pragma once

#include <QString>

namespace windowing {

// Title from the executable's file name: folder dropped, cut at the first full
// stop, every character after the first lower-cased.
QString ApplicationTitleFromPath(const QString &executablePath);

} // namespace windowing
