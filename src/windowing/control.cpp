/*
 * Turns Qt's input state into the layer's own flags and makes a control inert to Qt's mouse
 * handling, so that its host can route the events to it.
 */
#include "windowing/control.h"

#include "windowing/controlaccessibility.h"
#include "windowing/windowlesshost.h"

namespace windowing {

TShiftState TShiftState::FromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Keys and buttons share one word: Shift with the left button held gives 1 | 8 = 9.
    unsigned bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= ssShift;
    if (modifiers & Qt::AltModifier)
        bits |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        bits |= ssCtrl;
    if (buttons & Qt::LeftButton)
        bits |= ssLeft;
    if (buttons & Qt::RightButton)
        bits |= ssRight;
    if (buttons & Qt::MiddleButton)
        bits |= ssMiddle;
    return TShiftState(bits);
}

TControl::TControl(QWidget *parent) : QWidget(parent)
{
    // Mouse events pass to the widget underneath, so the handlers below run only when something
    // calls them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    InstallControlAccessibility();
}

void TControl::setAlign(TAlign align)
{
    // Stored before the host arranges, so the new value is there to be read; under another parent
    // it is only stored.
    align_ = align;
    if (auto *host = qobject_cast<TWindowlessHost *>(parentWidget()))
        host->ArrangeControls();
}

void TControl::MouseDown(TMouseButton, TShiftState, QPoint) {}
void TControl::MouseMove(TShiftState, QPoint) {}
void TControl::MouseUp(TMouseButton, TShiftState, QPoint) {}
void TControl::MouseEnter() {}
void TControl::MouseLeave() {}

} // namespace windowing
