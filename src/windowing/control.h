#pragma once

#include <QWidget>

namespace windowing {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and mouse buttons held during a mouse event.
class TShiftState {
public:
    enum Flag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
    TShiftState() = default;
    explicit TShiftState(unsigned bits) : bits_(bits) {}
    static TShiftState FromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    bool Has(Flag flag) const { return bits_ & flag; }
    unsigned Bits() const { return bits_; }

private:
    unsigned bits_ = 0;
};

// A windowless control: it draws itself but never receives mouse events
// from the window system; the window hosting it routes them (see
// TWindowlessHost).
class TControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(windowing::TAlign align READ Align WRITE setAlign)
public:
    explicit TControl(QWidget *parent = nullptr);

    TAlign Align() const { return align_; }
    void setAlign(TAlign align);

    // Routed by the host; coordinates are the control's own.
    virtual void MouseDown(TMouseButton button, TShiftState shift, QPoint pos);
    virtual void MouseMove(TShiftState shift, QPoint pos);
    virtual void MouseUp(TMouseButton button, TShiftState shift, QPoint pos);
    virtual void MouseEnter();
    virtual void MouseLeave();

private:
    TAlign align_ = alNone;
};

} // namespace windowing
