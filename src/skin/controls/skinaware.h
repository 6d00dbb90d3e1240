#pragma once

#include <memory>

class QWidget;

namespace skin {

class SkinPainter;

// The skin a skin-aware control draws with: the one of the skin style its
// window's skinning gave it, or null while it has none (it then keeps the
// standard look).
std::shared_ptr<const SkinPainter> SkinOf(const QWidget *control);

} // namespace skin
