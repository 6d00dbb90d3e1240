#pragma once

#include "skin/data/skinpiece.h"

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

    bool isNull() const { return m_pixmap.isNull(); }
    QSize size() const { return m_pixmap.size(); }
    QMargins borders() const { return m_borders; }
    bool builtIn() const { return m_builtIn; }

    void paint(QPainter *painter, const QRect &target) const;
    // The piece drawn at a size on a transparent ground.
    QImage render(QSize size) const;
    // True when every pixel of the piece is transparent ("nothing drawn").
    bool isEmpty() const { return m_empty; }
    bool hasTransparentPixels() const { return m_hasTransparency; }
    // The target less the transparent pixels of the corners, which are drawn
    // 1:1 and so keep their shape; empty when the corners are opaque.
    QRegion cornerShape(const QRect &target) const;

private:
    QMargins bordersFor(QSize target) const;

    QRegion m_cutTopLeft, m_cutTopRight, m_cutBottomLeft, m_cutBottomRight; // in corner coordinates
    QPixmap m_pixmap;
    QMargins m_borders;
    bool m_tiled = false;
    bool m_builtIn = false;
    bool m_empty = true;
    bool m_hasTransparency = false;
};

} // namespace skin
