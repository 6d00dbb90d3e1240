#pragma once

#include "course_tables.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The SVG drawn at the row's width (height kept in proportion) and encoded as PNG or JPEG.
std::optional<QByteArray> rasterizeSvg(const QString &svgPath, const PictureRow &row, QString &error);
