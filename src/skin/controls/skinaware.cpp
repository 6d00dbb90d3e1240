/*
 * Finds the painter for a control through the style set on it.
 */
#include "skin/controls/skinaware.h"

#include "skin/style/skinstyle.h"

#include <QWidget>

namespace skin {

std::shared_ptr<const SkinPainter> SkinOf(const QWidget *control)
{
    // Without a style of its own, a control's style() falls back to a shared one, which must not
    // count.
    const auto *style =
        control->testAttribute(Qt::WA_SetStyle) ? qobject_cast<const SkinStyle *>(control->style()) : nullptr;
    return style ? style->Painter() : nullptr;
}

} // namespace skin
