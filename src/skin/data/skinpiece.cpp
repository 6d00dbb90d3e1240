/*
 * Draws a small grey button face once, on first use, and hands out that same image on later calls.
 */
#include "skinpiece.h"

#include <QPainter>

namespace skin {

SkinPiece BuiltInPiece()
{
    static const QImage face = [] {
        QImage image(6, 6, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(224, 224, 224));
        QPainter painter(&image);
        painter.setPen(QColor(128, 128, 128));
        // With a one-pixel pen the outline reaches pixel 5, the last of six.
        painter.drawRect(0, 0, 5, 5);
        painter.setPen(Qt::white);
        painter.drawLine(1, 1, 4, 1);
        painter.drawLine(1, 1, 1, 4);
        return image;
    }();
    return SkinPiece{face, face.rect(), QMargins(2, 2, 2, 2), false, true};
}

} // namespace skin
