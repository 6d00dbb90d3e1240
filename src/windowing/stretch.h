#pragma once

#include <QImage>

namespace windowing {

// Scales by picking source pixels: destination pixel i takes source pixel
// floor((2i + 1) * source / (2 * destination)), the one under its centre,
// in integers (Qt's own scaler rounds differently at ties).
QImage NearestNeighbourStretch(const QImage &source, QSize size);

} // namespace windowing
