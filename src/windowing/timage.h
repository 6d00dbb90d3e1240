#pragma once

#include "windowing/control.h"

#include <QImage>
#include <QPixmap>

namespace windowing {

// A picture control: with Stretch it draws the whole picture scaled to its
// full rectangle, pixel for pixel picked from the source; opaque.
class TImage : public TControl {
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ Stretch WRITE setStretch)
public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap Picture() const { return QPixmap::fromImage(picture_); }
    void setPicture(const QPixmap &picture);
    bool Stretch() const { return stretch_; }
    void setStretch(bool stretch);

    // What the control shows at its current size.
    QImage Rendered() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
    bool stretch_ = false;
    mutable QImage scaled_;
};

} // namespace windowing
