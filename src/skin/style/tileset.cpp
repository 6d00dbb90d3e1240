#include "skin/style/tileset.h"

#include <QPaintEngine>
#include <QPainter>

namespace skin {
namespace {

// Shares `room` between two borders in their proportion when they do not fit.
void FitPair(int &first, int &second, int room)
{
    const int sum = first + second;
    if (sum <= room)
        return;
    first = room <= 0 ? 0 : first * room / sum;
    second = qMax(0, room - first);
}

// What of `target` the painter may draw on, in its own coordinates, as the
// rectangles of the clip; empty when the clip is at most one rectangle.
QRegion ClipPieces(QPainter *painter, const QRect &target)
{
    const QTransform &device = painter->deviceTransform();
    QRegion clip = painter->paintEngine()->systemClip().translated(-int(device.dx()), -int(device.dy()));
    if (painter->hasClipping())
        clip = clip.isEmpty() ? painter->clipRegion() : clip & painter->clipRegion();
    if (clip.rectCount() <= 1)
        return QRegion();
    return clip & target;
}

// A picture 1:1 at `at`, through the engine's line copies: they are taken
// only under a clip of one rectangle (a shaped window's has many, so each
// rectangle is drawn on its own) and without smooth transformation (which
// an unscaled picture does not need).
void DrawUnscaled(QPainter *painter, QPoint at, const QImage &picture)
{
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRegion pieces = ClipPieces(painter, QRect(at, picture.size()));
    if (pieces.isEmpty())
        painter->drawImage(at, picture);
    for (const QRect &piece : pieces) {
        painter->save();
        painter->setClipRect(piece, Qt::IntersectClip);
        painter->drawImage(at, picture);
        painter->restore();
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

} // namespace

TileSet::TileSet(const SkinPiece &piece) : borders_(piece.borders), tiled_(piece.tiled), builtIn_(piece.builtIn)
{
    const QImage picture = piece.Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            empty_ = empty_ && alpha == 0;
            hasTransparency_ = hasTransparency_ || alpha < 255;
        }
    }
    pixmap_ = QPixmap::fromImage(picture);

    const QMargins b = borders_;
    auto cut = [&](int x0, int y0, int w, int h) {
        QRegion region;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (qAlpha(picture.pixel(x0 + x, y0 + y)) == 0)
                    region += QRect(x, y, 1, 1);
        return region;
    };
    const int w = picture.width(), h = picture.height();
    cutTopLeft_ = cut(0, 0, b.left(), b.top());
    cutTopRight_ = cut(w - b.right(), 0, b.right(), b.top());
    cutBottomLeft_ = cut(0, h - b.bottom(), b.left(), b.bottom());
    cutBottomRight_ = cut(w - b.right(), h - b.bottom(), b.right(), b.bottom());
}

QRegion TileSet::CornerShape(const QRect &target) const
{
    const QMargins b = borders_;
    const bool opaque =
        cutTopLeft_.isEmpty() && cutTopRight_.isEmpty() && cutBottomLeft_.isEmpty() && cutBottomRight_.isEmpty();
    if (opaque || target.width() < b.left() + b.right() || target.height() < b.top() + b.bottom())
        return QRegion();
    QRegion shape(target);
    shape -= cutTopLeft_.translated(target.topLeft());
    shape -= cutTopRight_.translated(target.right() + 1 - b.right(), target.top());
    shape -= cutBottomLeft_.translated(target.left(), target.bottom() + 1 - b.bottom());
    shape -= cutBottomRight_.translated(target.right() + 1 - b.right(), target.bottom() + 1 - b.bottom());
    return shape;
}

QMargins TileSet::BordersFor(QSize target) const
{
    int left = borders_.left(), right = borders_.right();
    int top = borders_.top(), bottom = borders_.bottom();
    FitPair(left, right, target.width());
    FitPair(top, bottom, target.height());
    return QMargins(left, top, right, bottom);
}

void TileSet::Paint(QPainter *painter, const QRect &target) const
{
    if (IsNull() || empty_ || target.isEmpty())
        return;
    // A kept picture is in device pixels: a scaling painter draws the slices.
    if (painter->deviceTransform().type() <= QTransform::TxTranslate) {
        if (const QImage *kept = pictures_.Find(target.size(), [this](QSize size) { return KeptPicture(size); })) {
            DrawUnscaled(painter, target.topLeft(), *kept);
            return;
        }
    }
    PaintSlices(painter, target);
}

void TileSet::PaintSlices(QPainter *painter, const QRect &target) const
{
    const QMargins m = BordersFor(target.size());
    const QSize size = pixmap_.size();
    const int sx[] = {0, m.left(), size.width() - m.right(), size.width()};
    const int sy[] = {0, m.top(), size.height() - m.bottom(), size.height()};
    const int tx[] = {target.left(), target.left() + m.left(), target.right() + 1 - m.right(), target.right() + 1};
    const int ty[] = {target.top(), target.top() + m.top(), target.bottom() + 1 - m.bottom(), target.bottom() + 1};
    // Stretched parts repeat their pixels; blending would smear the borders.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect from(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]);
            const QRect to(tx[column], ty[row], tx[column + 1] - tx[column], ty[row + 1] - ty[row]);
            if (from.isEmpty() || to.isEmpty())
                continue;
            if (from.size() == to.size())
                painter->drawPixmap(to.topLeft(), pixmap_, from); // corners: always 1:1
            else if (tiled_)
                painter->drawTiledPixmap(to, pixmap_.copy(from));
            else
                painter->drawPixmap(to, pixmap_, from);
        }
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QImage TileSet::Render(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (IsNull() || empty_ || image.isNull())
        return image;
    {
        QPainter painter(&image);
        PaintSlices(&painter, image.rect());
    }
    return image;
}

QImage TileSet::KeptPicture(QSize size) const
{
    QImage picture = Render(size);
    // Opaque pixels are then copied where they are drawn, not blended.
    if (!hasTransparency_)
        picture.convertTo(QImage::Format_RGB32);
    return picture;
}

} // namespace skin
