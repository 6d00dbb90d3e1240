#pragma once

#include "course_tables.h"

#include <QByteArray>
#include <QString>

// The SVG drawn at the row's width (height kept in proportion) and encoded as PNG or JPEG.
Outcome<QByteArray> rasterizeSvg(const QString &svgPath, const PictureRow &row);
