#pragma once

#include <memory>

namespace skin {

class SkinPainter;

// The skin the skin-aware controls draw with: the default manager's, or
// null while none is active (they then keep the standard look).
std::shared_ptr<const SkinPainter> defaultSkin();

} // namespace skin
