#pragma once

#include "skinerror.h"
#include "skinpackage.h"

#include <QString>

namespace skin {

// Reads an unpacked skin: a folder holding "Options.dat" (any case) and its
// images, into the same form as a package. Options first, then the other
// files in name order; subfolders are not part of a skin.
Result<SkinPackage> ReadSkinFolder(const QString &folder);

// Reads a whole file, refusing one above `limit` bytes.
Result<QByteArray> ReadWholeFile(const QString &path, qsizetype limit);

} // namespace skin
