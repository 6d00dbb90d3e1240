/*
 * Resamples an image by working out the source column of each destination column once, then
 * copying every row through that table.
 */
#include "windowing/stretch.h"

#include <vector>

namespace windowing {

QImage NearestNeighbourStretch(const QImage &source, QSize size)
{
    if (source.isNull() || size.isEmpty())
        return QImage();
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(size, QImage::Format_ARGB32);
    const qint64 sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
    std::vector<int> columns(static_cast<size_t>(dw));
    // Going from 2 columns to 3 gives 2/6, 6/6 and 10/6, so columns 0, 1, 1; the result stays
    // below sw.
    for (qint64 x = 0; x < dw; ++x)
        columns[size_t(x)] = int((2 * x + 1) * sw / (2 * dw));
    for (qint64 y = 0; y < dh; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(int((2 * y + 1) * sh / (2 * dh))));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(int(y)));
        for (qint64 x = 0; x < dw; ++x)
            line[x] = in[columns[size_t(x)]];
    }
    return out;
}

} // namespace windowing
