#pragma once

#include "windowing/control.h"

#include <QImage>
#include <QPixmap>

namespace windowing {

// A flat picture button without a window of its own. At rest it draws only
// its glyph; under the pointer a raised one-pixel frame; while the left
// button pressed on it is held inside it, a sunken frame with the glyph one
// pixel right and down. Glyph pixels equal to its bottom-left pixel are not
// drawn. Every mouse-up that reaches it goes to OnMouseUp first.
// It takes the keyboard focus (a dotted ring inside it while it has it):
// Enter, and Space once released, press it, as a screen reader's press
// action does; a press acts as a release of the left button over it.
// The title window's "Открыть!" button. Not skin::TsSpeedButton (lower-case
// "s", the skinned toolbar button of the main window): both names are the
// ones the window definitions use.
class TSpeedButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(QPixmap glyph READ Glyph WRITE setGlyph)
    Q_PROPERTY(bool flat READ Flat WRITE setFlat)
public:
    enum State { Up, Hot, Down };

    explicit TSpeedButton(QWidget *parent = nullptr);

    QPixmap Glyph() const { return QPixmap::fromImage(glyph_); }
    void setGlyph(const QPixmap &glyph);
    bool Flat() const { return flat_; }
    void setFlat(bool flat)
    {
        flat_ = flat;
        update();
    }

    State CurrentState() const;
    // Top-left corner of the glyph relative to the button in a state.
    QPoint GlyphOffset(bool pressed) const;

    void MouseDown(TMouseButton button, TShiftState shift, QPoint pos) override;
    void MouseMove(TShiftState shift, QPoint pos) override;
    void MouseUp(TMouseButton button, TShiftState shift, QPoint pos) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // What Enter, Space and the press action do.
    void Press();
    // The ring drawn while the button has the keyboard focus.
    QRect FocusRing() const { return rect().adjusted(3, 3, -4, -4); }

signals:
    void OnMouseUp(QObject *Sender, windowing::TMouseButton Button, windowing::TShiftState Shift, int X, int Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QImage glyph_; // with the transparent colour keyed out
    bool flat_ = false;
    bool hot_ = false;
    bool leftDown_ = false;  // left button pressed on the button and still held
    bool inside_ = false;    // the pointer is inside while it is held
    bool spaceDown_ = false; // Space pressed on it and still held
};

} // namespace windowing
