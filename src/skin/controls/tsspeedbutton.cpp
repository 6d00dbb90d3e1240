/*
 * Paints a tool button from its skin section and adds Enter as a pressing key. Each paint works
 * out the state afresh from the widget's own flags.
 */
#include "skin/controls/tsspeedbutton.h"

#include "skin/controls/skinaware.h"
#include "skin/style/buttonpainting.h"

#include <QKeyEvent>
#include <QPainter>

namespace skin {

TsSpeedButton::TsSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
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
    // Focus counts as hovering, so keyboard users see the hot face.
    const SkinState state = buttons::StateOf(isEnabled(), down, underMouse() || hasFocus());
    // With a pixel ratio of 2, a 48 by 48 icon is requested at 96 by 96 device pixels, which keeps
    // it sharp.
    const QPixmap glyph = icon().pixmap(iconSize(), devicePixelRatio(), isEnabled() ? QIcon::Normal : QIcon::Disabled,
                                        down ? QIcon::On : QIcon::Off);
    QPainter painter(this);
    buttons::DrawGlyphButton(&painter, *skin, section_, state, rect(), glyph);
    if (hasFocus())
        buttons::DrawFocusRing(&painter, *skin, section_, state, rect());
}

void TsSpeedButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift and the keypad modifier are not excluded, so the keypad's Enter works too.
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // A held key clicks once; its repeats are swallowed by the return.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace skin
