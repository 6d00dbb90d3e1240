/*
 * Draws an SVG into an image and offers two ways to remove partial transparency from the result.
 * rasterizeSvg gives premultiplied pixels; binarizeAlpha makes each pixel fully opaque or fully
 * clear, while flattenOnWhite drops the alpha channel.
 */
#include "rasterize.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

support::Expected<QImage, QString> rasterizeSvg(const QString &svgPath, QSize size)
{
    // Checked apart from parsing so that a missing file and a malformed one give different
    // messages.
    if (!QFileInfo(svgPath).isReadable())
        return support::Unexpected(QStringLiteral("cannot read %1").arg(svgPath));
    QSvgRenderer renderer;
    if (!renderer.load(svgPath) || !renderer.isValid())
        return support::Unexpected(QStringLiteral("not a valid SVG: %1").arg(svgPath));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

QImage binarizeAlpha(const QImage &image)
{
    // Straight (not premultiplied) alpha, so a kept edge pixel shows its own colour.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // Alpha 127 is cleared and 128 becomes 255. A half-transparent red, stored
            // premultiplied as about 128,0,0, is back at 255,0,0 here.
            line[x] = qAlpha(p) < 128 ? qRgba(0, 0, 0, 0) : qRgba(qRed(p), qGreen(p), qBlue(p), 255);
        }
    }
    return out;
}

QImage flattenOnWhite(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB888);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}
