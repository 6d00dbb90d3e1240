#pragma once

#include "skinerror.h"
#include "skinpackage.h"

#include <QByteArrayView>

namespace skin {

// Reads the packed skin container: "ASzf", int32 LE member count, then per
// member int32 LE name length, the name, int32 LE unpacked size and a zlib
// stream; the next member starts where that stream ends. Every damage gives
// an error value; memory use is bounded by MaxMemberSize and MaxSkinSize.
Result<SkinPackage> ReadSkinPackage(QByteArrayView bytes);

} // namespace skin
