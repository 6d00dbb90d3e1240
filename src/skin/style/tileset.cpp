#include "skin/style/tileset.h"

#include <QPainter>

namespace skin {
namespace {

// Shares `room` between two borders in their proportion when they do not fit.
void fitPair(int &first, int &second, int room)
{
    const int sum = first + second;
    if (sum <= room)
        return;
    first = room <= 0 ? 0 : first * room / sum;
    second = qMax(0, room - first);
}

} // namespace

TileSet::TileSet(const SkinPiece &piece) : m_borders(piece.borders), m_tiled(piece.tiled), m_builtIn(piece.builtIn)
{
    const QImage picture = piece.picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            m_empty = m_empty && alpha == 0;
            m_hasTransparency = m_hasTransparency || alpha < 255;
        }
    }
    m_pixmap = QPixmap::fromImage(picture);

    const QMargins b = m_borders;
    auto cut = [&](int x0, int y0, int w, int h) {
        QRegion region;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (qAlpha(picture.pixel(x0 + x, y0 + y)) == 0)
                    region += QRect(x, y, 1, 1);
        return region;
    };
    const int w = picture.width(), h = picture.height();
    m_cutTopLeft = cut(0, 0, b.left(), b.top());
    m_cutTopRight = cut(w - b.right(), 0, b.right(), b.top());
    m_cutBottomLeft = cut(0, h - b.bottom(), b.left(), b.bottom());
    m_cutBottomRight = cut(w - b.right(), h - b.bottom(), b.right(), b.bottom());
}

QRegion TileSet::cornerShape(const QRect &target) const
{
    const QMargins b = m_borders;
    const bool opaque =
        m_cutTopLeft.isEmpty() && m_cutTopRight.isEmpty() && m_cutBottomLeft.isEmpty() && m_cutBottomRight.isEmpty();
    if (opaque || target.width() < b.left() + b.right() || target.height() < b.top() + b.bottom())
        return QRegion();
    QRegion shape(target);
    shape -= m_cutTopLeft.translated(target.topLeft());
    shape -= m_cutTopRight.translated(target.right() + 1 - b.right(), target.top());
    shape -= m_cutBottomLeft.translated(target.left(), target.bottom() + 1 - b.bottom());
    shape -= m_cutBottomRight.translated(target.right() + 1 - b.right(), target.bottom() + 1 - b.bottom());
    return shape;
}

QMargins TileSet::bordersFor(QSize target) const
{
    int left = m_borders.left(), right = m_borders.right();
    int top = m_borders.top(), bottom = m_borders.bottom();
    fitPair(left, right, target.width());
    fitPair(top, bottom, target.height());
    return QMargins(left, top, right, bottom);
}

void TileSet::paint(QPainter *painter, const QRect &target) const
{
    if (isNull() || m_empty || target.isEmpty())
        return;
    const QMargins m = bordersFor(target.size());
    const QSize size = m_pixmap.size();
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
                painter->drawPixmap(to.topLeft(), m_pixmap, from); // corners: always 1:1
            else if (m_tiled)
                painter->drawTiledPixmap(to, m_pixmap.copy(from));
            else
                painter->drawPixmap(to, m_pixmap, from);
        }
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QImage TileSet::render(QSize size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, image.rect());
    return image;
}

} // namespace skin
