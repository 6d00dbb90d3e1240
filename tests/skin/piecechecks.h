#pragma once

#include "skin/data/skinpiece.h"

#include <QImage>
#include <QString>

// Whether a grab shows a skin piece. Only the piece's opaque pixels are
// compared: where it is transparent, whatever lies beneath shows.
namespace piecechecks {

// The piece drawn 1:1 with its top-left corner at `at`; empty when it matches.
QString wholeMismatch(const QImage &shot, QPoint at, const skin::SkinPiece &piece);
// A nine-slice piece drawn over `target`: its corners are copied 1:1.
QString cornersMismatch(const QImage &shot, const QRect &target, const skin::SkinPiece &piece);
// Rows of the piece (from its top, or from its bottom when negative) across
// `target`, away from the corners: border rows are only stretched sideways,
// so every pixel of the row has the colour of the piece's middle pixel.
QString borderRowMismatch(const QImage &shot, const QRect &target, const skin::SkinPiece &piece, int row);

} // namespace piecechecks
