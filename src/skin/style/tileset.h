#pragma once

#include "skin/data/skinpiece.h"
#include "skin/style/sizedpictures.h"

#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QRegion>

class QPainter;

namespace skin {

// One skin piece ready to draw nine-slice: corners 1:1, edges stretched (or
// tiled) one way, the centre both ways. A target smaller than the corners
// crops them instead of squeezing them.
class TileSet {
public:
    TileSet() = default;
    explicit TileSet(const SkinPiece &piece);

    bool IsNull() const { return pixmap_.isNull(); }
    QSize Size() const { return pixmap_.size(); }
    QMargins Borders() const { return borders_; }
    bool BuiltIn() const { return builtIn_; }

    // Through a picture kept at the target's size where the painter moves
    // by whole pixels; the same pixels as drawing the slices.
    void Paint(QPainter *painter, const QRect &target) const;
    // The piece drawn at a size on a transparent ground.
    QImage Render(QSize size) const;
    // True when every pixel of the piece is transparent ("nothing drawn").
    bool IsEmpty() const { return empty_; }
    bool HasTransparentPixels() const { return hasTransparency_; }
    // The target less the transparent pixels of the corners, which are drawn
    // 1:1 and so keep their shape; empty when the corners are opaque.
    QRegion CornerShape(const QRect &target) const;

private:
    QMargins BordersFor(QSize target) const;
    void PaintSlices(QPainter *painter, const QRect &target) const;
    QImage KeptPicture(QSize size) const;

    QRegion cutTopLeft_, cutTopRight_, cutBottomLeft_, cutBottomRight_; // in corner coordinates
    QPixmap pixmap_;
    QMargins borders_;
    bool tiled_ = false;
    bool builtIn_ = false;
    bool empty_ = true;
    bool hasTransparency_ = false;
    mutable SizedPictures pictures_;
};

} // namespace skin
