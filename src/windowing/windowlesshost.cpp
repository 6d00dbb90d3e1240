/*
 * Hands the host's mouse events to the child controls and lays those controls out along its edges.
 * Each event picks a target, the capturing control while the left button is held and otherwise the
 * topmost one under the pointer, and passes on the position in that control's own coordinates.
 * Hover is followed separately from capture. Layout runs again after a resize and after children
 * come or go.
 */
#include "windowing/windowlesshost.h"

#include <QChildEvent>
#include <QMouseEvent>

namespace windowing {

namespace {

bool ToButton(Qt::MouseButton qt, TMouseButton &button)
{
    // For other buttons the output is left unset, so callers must return on false before they read
    // it.
    switch (qt) {
    case Qt::LeftButton: button = mbLeft; return true;
    case Qt::RightButton: button = mbRight; return true;
    case Qt::MiddleButton: button = mbMiddle; return true;
    default: return false;
    }
}

} // namespace

// Without tracking, Qt reports moves only while a button is held, and hovering would go unnoticed.
TWindowlessHost::TWindowlessHost(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

TControl *TWindowlessHost::ControlAt(QPoint pos) const
{
    const QObjectList &kids = children();
    // Later children are drawn over earlier ones, so they are hit first.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto *control = qobject_cast<TControl *>(*it);
        if (control && control->isVisible() && control->isEnabled() && control->geometry().contains(pos))
            return control;
    }
    return nullptr;
}

// The flag counts apart from the pointer: a left press on bare background captures nothing, and
// until the release moves reach no control, even when the pointer passes over one.
TControl *TWindowlessHost::Target(QPoint pos) const { return captured_ ? capture_.data() : ControlAt(pos); }

void TWindowlessHost::TrackHover(QPoint pos)
{
    // Looks under the pointer even during a capture, so a control dragged off gets MouseLeave
    // while it still receives the moves.
    TControl *now = ControlAt(pos);
    if (now != hovered_) {
        if (hovered_)
            hovered_->MouseLeave();
        hovered_ = now;
        if (now)
            now->MouseEnter();
    }
    // A control without a cursor of its own would report the host's.
    setCursor(now && now->testAttribute(Qt::WA_SetCursor) ? now->cursor() : QCursor(Qt::ArrowCursor));
}

void TWindowlessHost::mousePressEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!ToButton(event->button(), button))
        return;
    const QPoint pos = event->position().toPoint();
    TControl *target = Target(pos);
    // Only the left button captures; a second button pressed meanwhile goes to the captured
    // control as well.
    if (button == mbLeft && !captured_) {
        captured_ = true;
        capture_ = target;
    }
    if (target)
        target->MouseDown(button, TShiftState::FromQt(event->modifiers(), event->buttons()), pos - target->pos());
}

void TWindowlessHost::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    TrackHover(pos);
    if (TControl *target = Target(pos))
        target->MouseMove(TShiftState::FromQt(event->modifiers(), event->buttons()), pos - target->pos());
}

void TWindowlessHost::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!ToButton(event->button(), button))
        return;
    const QPoint pos = event->position().toPoint();
    // Found before the capture is dropped, so the control that took the press also gets the
    // release, wherever the pointer is. The capture ends before MouseUp runs, so code called from
    // there finds the host free.
    QPointer<TControl> target = Target(pos);
    if (button == mbLeft)
        captured_ = false, capture_ = nullptr;
    if (target)
        target->MouseUp(button, TShiftState::FromQt(event->modifiers(), event->buttons()), pos - target->pos());
}

void TWindowlessHost::leaveEvent(QEvent *event)
{
    if (hovered_)
        hovered_->MouseLeave();
    hovered_ = nullptr;
    QWidget::leaveEvent(event);
}

void TWindowlessHost::hideEvent(QHideEvent *event)
{
    // A hidden window holds no capture and nothing is under the pointer.
    captured_ = false;
    capture_ = nullptr;
    if (hovered_)
        hovered_->MouseLeave();
    hovered_ = nullptr;
    QWidget::hideEvent(event);
}

void TWindowlessHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void TWindowlessHost::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Qt sends ChildAdded from the child's QWidget constructor, when the cast to TControl would
    // still fail; the queued call runs once the object is complete.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        QMetaObject::invokeMethod(this, &TWindowlessHost::ArrangeControls, Qt::QueuedConnection);
}

void TWindowlessHost::ArrangeControls()
{
    // Each aligned control cuts its strip off the room left. In a host of 100 by 80, a top control
    // 20 high and a bottom one 10 high leave rows 20 to 69; a left one 30 wide then leaves 70 by
    // 50 at (30, 20) for alClient.
    QRect room = rect();
    const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign align : order) {
        for (QObject *child : children()) {
            auto *control = qobject_cast<TControl *>(child);
            // Visibility is asked relative to the host, so the layout also works before the host
            // itself is shown.
            if (!control || control->Align() != align || !control->isVisibleTo(this))
                continue;
            QRect r = control->geometry();
            switch (align) {
            case alTop:
                r = QRect(room.left(), room.top(), room.width(), r.height());
                room.setTop(r.bottom() + 1);
                break;
            case alBottom:
                r = QRect(room.left(), room.bottom() - r.height() + 1, room.width(), r.height());
                room.setBottom(r.top() - 1);
                break;
            case alLeft:
                r = QRect(room.left(), room.top(), r.width(), room.height());
                room.setLeft(r.right() + 1);
                break;
            case alRight:
                r = QRect(room.right() - r.width() + 1, room.top(), r.width(), room.height());
                room.setRight(r.left() - 1);
                break;
            // The room is not reduced here, so several alClient controls would all get the same
            // rectangle and overlap.
            default: r = room; break;
            }
            control->setGeometry(r);
        }
    }
}

} // namespace windowing
