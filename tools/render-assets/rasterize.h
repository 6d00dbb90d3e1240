#pragma once

#include "support/expected.h"

#include <QImage>
#include <QSize>
#include <QString>

// Renders the SVG stretched to `size` on a transparent canvas, or says why
// the file cannot be read or parsed.
support::Expected<QImage, QString> rasterizeSvg(const QString &svgPath, QSize size);

// Forces every alpha to 0 or 255 (threshold 128); kept pixels take their
// unblended colour, dropped ones become 0,0,0,0. Returns Format_ARGB32.
QImage binarizeAlpha(const QImage &image);

// 24-bit copy with transparent areas laid on white.
QImage flattenOnWhite(const QImage &image);
