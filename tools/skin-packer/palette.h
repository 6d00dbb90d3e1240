#pragma once

#include <QImage>

// Turns an opaque picture with magenta for "transparent" into an 8-bit
// indexed image with a full 256-entry palette: entry 0 is magenta, the other
// colours come from a median cut. Opaque pixels never map to magenta.
QImage toIndexedWithMagenta(const QImage &rgb);
