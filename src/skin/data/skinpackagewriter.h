#pragma once

#include "skinerror.h"
#include "skinpackage.h"

#include <QByteArray>

namespace skin {

// Packs members in the order given, each compressed at zlib's default level
// (streams begin 78 9C). Same members, same bytes. Fails on a name that is
// not 8-bit or on sizes the reader would refuse.
Result<QByteArray> WriteSkinPackage(const SkinPackage &package);

} // namespace skin
