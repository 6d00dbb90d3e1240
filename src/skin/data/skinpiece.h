#pragma once

#include <QImage>
#include <QMargins>
#include <QRect>

namespace skin {

enum class SkinState { Normal, Hot, Pressed };

// One picture of a control in one state: a rectangle of a skin image, drawn
// nine-slice (the borders are corners and edges, never stretched across).
struct SkinPiece {
    QImage image; // the whole image, magenta already transparent
    QRect rect;   // the piece inside image
    QMargins borders;
    bool tiled = false;   // centre and edges tiled rather than stretched
    bool builtIn = false; // the skin had nothing: the engine's own default

    QImage Picture() const { return image.copy(rect); }
};

// What a control gets when its skin lacks a piece: a plain raised face.
SkinPiece BuiltInPiece();

} // namespace skin
