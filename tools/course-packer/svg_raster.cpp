/*
 * Loads an SVG, draws it onto an image of the wanted size and encodes that image in memory,
 * returning the bytes without touching the disk.
 */
#include "svg_raster.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

Outcome<QByteArray> rasterizeSvg(const QString &svgPath, const PictureRow &row)
{
    QSvgRenderer renderer;
    if (!renderer.load(svgPath) || !renderer.isValid())
        return Failed(QStringLiteral("not a readable SVG: %1").arg(svgPath));

    const QSizeF own = renderer.viewBoxF().size();
    // Also guards the division by the SVG's own width below.
    if (own.isEmpty())
        return Failed(QStringLiteral("SVG has no size: %1").arg(svgPath));

    const int width = row.width > 0 ? row.width : qRound(own.width());
    // A 200 x 100 drawing at width 300 becomes 300 x 150. A very flat drawing could round to
    // height 0, which would make a null image, hence the minimum of 1.
    const QSize size(width, qMax(1, qRound(width * own.height() / own.width())));

    const bool jpeg = row.format == "jpeg";
    QImage image(size, jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // JPEG has no alpha: the page colour behind a transparent drawing would turn black.
    image.fill(jpeg ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Drawing has to be finished before the image is read for encoding.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, row.format);
    if (jpeg)
        writer.setQuality(90);
    if (!writer.write(jpeg ? image : image.convertToFormat(QImage::Format_ARGB32)))
        return Failed(QStringLiteral("cannot encode %1 as %2: %3")
                          .arg(svgPath, QString::fromLatin1(row.format), writer.errorString()));

    return bytes;
}
