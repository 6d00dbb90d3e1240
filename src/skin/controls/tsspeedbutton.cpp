#include "skin/controls/tsspeedbutton.h"

#include "skin/controls/skinaware.h"
#include "skin/style/buttonpainting.h"

#include <QPainter>

namespace skin {

TsSpeedButton::TsSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(48, 48));
}

void TsSpeedButton::paintEvent(QPaintEvent *event)
{
    const std::shared_ptr<const SkinPainter> skin = SkinOf(this);
    if (!skin) {
        QToolButton::paintEvent(event);
        return;
    }
    const bool down = isDown() || isChecked();
    const SkinState state = buttons::StateOf(isEnabled(), down, underMouse());
    const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                        down ? QIcon::On : QIcon::Off);
    QPainter painter(this);
    buttons::DrawGlyphButton(&painter, *skin, section_, state, rect(), glyph);
}

} // namespace skin
