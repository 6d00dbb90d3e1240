/*
 * Turns mouse and keyboard input into one press signal and paints the button to match. The
 * handlers only set flags and ask for a repaint; CurrentState derives the look from those flags,
 * and paintEvent draws frame, glyph and focus ring from it. A press by key runs through MouseUp
 * just as a release of the mouse does, so listeners have one signal to handle.
 */
#include "windowing/tspeedbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace windowing {

namespace {

// Pixels equal (in colour) to the bottom-left one become fully transparent.
QImage KeyedOut(const QImage &glyph)
{
    if (glyph.isNull())
        return glyph;
    QImage out = glyph.convertToFormat(QImage::Format_ARGB32);
    // The key is read before the loop, which clears the bottom-left pixel itself. Alpha is masked
    // out of the comparison below, so a half-transparent pixel of the same colour goes too.
    const QRgb key = qRgb(qRed(out.pixel(0, out.height() - 1)), qGreen(out.pixel(0, out.height() - 1)),
                          qBlue(out.pixel(0, out.height() - 1)));
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & RGB_MASK) == (key & RGB_MASK))
                line[x] = 0;
    }
    return out;
}

// Keys that press a button; with Ctrl, Alt or Meta they are someone else's.
bool PressKey(const QKeyEvent *event, bool space)
{
    // Shift and the keypad modifier are let through, so Enter on the number pad still counts.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return space ? event->key() == Qt::Key_Space : event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A one-pixel ring of alternating dark and light pixels, seen on any picture.
void DrawFocusRing(QPainter &painter, const QRect &ring, const QPalette &palette)
{
    const QColor dark = palette.color(QPalette::WindowText);
    const QColor light = palette.color(QPalette::Base);
    const auto dot = [&](int x, int y) {
        painter.setPen((x + y) % 2 == 0 ? dark : light);
        painter.drawPoint(x, y);
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        dot(x, ring.top());
        dot(x, ring.bottom());
    }
    // The rows above already drew the corners, so the sides start one pixel below the top and stop
    // one above the bottom.
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        dot(ring.left(), y);
        dot(ring.right(), y);
    }
}

} // namespace

TSpeedButton::TSpeedButton(QWidget *parent) : TControl(parent) { setFocusPolicy(Qt::TabFocus); }

void TSpeedButton::setGlyph(const QPixmap &glyph)
{
    glyph_ = KeyedOut(glyph.toImage());
    update();
}

TSpeedButton::State TSpeedButton::CurrentState() const
{
    // Space shows the button down wherever the pointer is; a held left button does so only while
    // the pointer is inside.
    if ((leftDown_ && inside_) || spaceDown_)
        return Down;
    return hot_ ? Hot : Up;
}

QPoint TSpeedButton::GlyphOffset(bool pressed) const
{
    // Centred in the rectangle less one pixel on each side; halves truncate toward zero.
    const int inner = 2;
    const QSize glyph = glyph_.deviceIndependentSize().toSize();
    // An odd spare pixel goes to the left: width 25 with a glyph of 16 gives 8 / 2 + 1 = 5,
    // leaving 4 on the right. Width 24 gives 7 / 2 + 1 = 4, with 4 on both sides.
    const int dx = (width() - inner - glyph.width() + 1) / 2 + 1;
    const int dy = (height() - inner - glyph.height() + 1) / 2 + 1;
    return pressed ? QPoint(dx + 1, dy + 1) : QPoint(dx, dy);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState, QPoint pos)
{
    if (button != mbLeft)
        return;
    leftDown_ = true;
    inside_ = rect().contains(pos);
    update();
}

void TSpeedButton::MouseMove(TShiftState, QPoint pos)
{
    // Without a held left button inside_ has no effect on the look, so plain hovering is ignored
    // here.
    if (!leftDown_)
        return;
    const bool inside = rect().contains(pos);
    if (inside != inside_) {
        inside_ = inside;
        update();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, QPoint pos)
{
    // A listener may delete the button while the signal runs; the guarded pointer tells whether
    // the members may still be touched afterwards.
    QPointer<TSpeedButton> self(this);
    // Sent for any button and also for a release outside, so a listener has to check Button, X and
    // Y itself. leftDown_ is still set at this point, and the button looks pressed until the
    // listeners return if the pointer is inside.
    emit OnMouseUp(this, button, shift, pos.x(), pos.y());
    if (self && button == mbLeft) {
        leftDown_ = false;
        update();
    }
}

void TSpeedButton::Press() { MouseUp(mbLeft, TShiftState(), rect().center()); }

void TSpeedButton::keyPressEvent(QKeyEvent *event)
{
    if (PressKey(event, true)) {
        // Repeats of a held key are swallowed without effect, so holding Enter presses once and
        // holding Space waits for the release.
        if (!event->isAutoRepeat()) {
            spaceDown_ = true;
            update();
        }
        return;
    }
    if (PressKey(event, false)) {
        if (!event->isAutoRepeat())
            Press();
        return;
    }
    TControl::keyPressEvent(event);
}

void TSpeedButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
        // Cleared before Press, whose listeners may delete the button; nothing after that call
        // touches a member.
        spaceDown_ = false;
        update();
        Press();
        return;
    }
    TControl::keyReleaseEvent(event);
}

void TSpeedButton::focusInEvent(QFocusEvent *event)
{
    update();
    TControl::focusInEvent(event);
}

void TSpeedButton::focusOutEvent(QFocusEvent *event)
{
    spaceDown_ = false; // a release elsewhere presses nothing
    update();
    TControl::focusOutEvent(event);
}

void TSpeedButton::MouseEnter()
{
    hot_ = true;
    update();
}

void TSpeedButton::MouseLeave()
{
    hot_ = false;
    update();
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const State state = CurrentState();
    const QRect r = rect();
    // A flat button at rest has no frame; one that is not flat keeps the raised frame even then.
    if (state != Up || !flat_) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor topLeft = state == Down ? dark : light;
        const QColor bottomRight = state == Down ? light : dark;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    painter.drawImage(GlyphOffset(state == Down), glyph_);
    if (hasFocus())
        DrawFocusRing(painter, FocusRing(), palette());
}

} // namespace windowing
