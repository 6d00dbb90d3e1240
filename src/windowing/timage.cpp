/*
 * Draws a picture either as it is or stretched to the control's screen pixels. The stretched copy
 * is made on the first paint that needs it and kept until the picture, mode, size or density
 * changes.
 */
#include "windowing/timage.h"

#include "windowing/stretch.h"

#include <QPainter>

namespace windowing {

TImage::TImage(QWidget *parent) : TControl(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TImage::setPicture(const QPixmap &picture)
{
    picture_ = picture.toImage();
    // Rendered compares only size and density, so it would go on showing the old picture if the
    // copy stayed.
    scaled_ = QImage();
    update();
}

void TImage::setStretch(bool stretch)
{
    stretch_ = stretch;
    scaled_ = QImage();
    update();
}

QImage TImage::Rendered() const
{
    if (!stretch_)
        return picture_;
    // Stretched to the screen pixels it covers, so that it stays crisp at
    // any density.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (scaled_.size() != pixels || !qFuzzyCompare(scaled_.devicePixelRatio(), ratio)) {
        scaled_ = NearestNeighbourStretch(picture_, pixels);
        scaled_.setDevicePixelRatio(ratio);
    }
    return scaled_;
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Rendered());
}

} // namespace windowing
