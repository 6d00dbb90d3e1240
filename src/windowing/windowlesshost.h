#pragma once

#include "windowing/control.h"

#include <QPointer>
#include <QWidget>

namespace windowing {

// The client area of a window holding windowless controls. It takes every
// mouse event itself and routes it: while the left button that was pressed
// over a control is held, that control gets the events (the capture);
// otherwise the topmost visible, enabled control under the pointer does.
// It also lays the controls out by their alignment.
class TWindowlessHost : public QWidget {
    Q_OBJECT
public:
    explicit TWindowlessHost(QWidget *parent = nullptr);

    // Topmost visible, enabled control at a point of the host; null over the background.
    TControl *ControlAt(QPoint pos) const;
    TControl *Capture() const { return capture_; }
    bool HasCapture() const { return captured_; }

public slots:
    // Alignment: top, bottom, left, right, client, then custom and unaligned
    // controls, which keep their own bounds.
    void ArrangeControls();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    TControl *Target(QPoint pos) const;
    void TrackHover(QPoint pos);

    bool captured_ = false;      // the left button is held since a press here
    QPointer<TControl> capture_; // the control that took it; null for the host itself
    QPointer<TControl> hovered_;
};

} // namespace windowing
