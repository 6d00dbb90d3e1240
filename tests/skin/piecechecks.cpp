/*
 * Compares a grabbed image with the picture of a skin piece and returns a text naming the first
 * difference, or an empty string when there is none. The whole-piece and corner checks pass an
 * area of the picture and an offset to one shared pixel loop. The border-row check walks the shot
 * itself against a single reference colour. Colours are compared with the alpha bits masked off.
 */
#include "piecechecks.h"

namespace piecechecks {
namespace {

// `area` is in picture coordinates and `at` is where the picture's (0,0) falls in the shot, so a
// corner needs the offset of the whole picture, not its own.
QString compare(const QImage &shot, QPoint at, const QImage &picture, const QRect &area)
{
    const QImage image = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage piece = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb want = piece.pixel(x, y);
            // Half-transparent pixels are skipped too, and an area without an opaque pixel counts
            // as a match.
            if (qAlpha(want) != 255)
                continue;
            const QPoint where = at + QPoint(x, y);
            // QImage::pixel() gives no usable colour outside the image, so a misplaced piece is
            // reported here.
            if (!image.rect().contains(where))
                return QStringLiteral("piece pixel (%1,%2) lies outside the shot").arg(x).arg(y);
            const QRgb got = image.pixel(where);
            if ((got & RGB_MASK) != (want & RGB_MASK))
                return QStringLiteral("at (%1,%2) the shot has #%3, the piece #%4")
                    .arg(where.x())
                    .arg(where.y())
                    .arg(got & RGB_MASK, 6, 16, QLatin1Char('0'))
                    .arg(want & RGB_MASK, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

} // namespace

QString wholeMismatch(const QImage &shot, QPoint at, const skin::SkinPiece &piece)
{
    const QImage picture = piece.Picture();
    return compare(shot, at, picture, picture.rect());
}

QString cornersMismatch(const QImage &shot, const QRect &target, const skin::SkinPiece &piece)
{
    const QImage picture = piece.Picture();
    const QMargins b = piece.borders;
    // With no borders the four corner areas would be empty and the check would pass without
    // comparing a pixel.
    if (b.isNull())
        return QStringLiteral("the piece has no borders");
    const int w = picture.width(), h = picture.height();
    const QRect corners[] = {{0, 0, b.left(), b.top()},
                             {w - b.right(), 0, b.right(), b.top()},
                             {0, h - b.bottom(), b.left(), b.bottom()},
                             {w - b.right(), h - b.bottom(), b.right(), b.bottom()}};
    // Each place is where the whole picture would start for its corner to meet the target's
    // corner. QRect::right() is the last column inside, hence the + 1: a target with right() 99
    // and a picture 20 wide give 80, so picture column 19 lands on 99.
    const QPoint places[] = {target.topLeft(),
                             {target.right() + 1 - w, target.top()},
                             {target.left(), target.bottom() + 1 - h},
                             {target.right() + 1 - w, target.bottom() + 1 - h}};
    for (int i = 0; i < 4; ++i) {
        if (const QString found = compare(shot, places[i], picture, corners[i]); !found.isEmpty())
            return QStringLiteral("corner %1: %2").arg(i).arg(found);
    }
    return {};
}

QString borderRowMismatch(const QImage &shot, const QRect &target, const skin::SkinPiece &piece, int row)
{
    const QImage picture = piece.Picture().convertToFormat(QImage::Format_ARGB32);
    // Row -1 is the last one: in a picture 20 high it is row 19, and in a target with bottom() 99
    // it is shot row 99.
    const int pieceRow = row >= 0 ? row : picture.height() + row;
    const int shotRow = row >= 0 ? target.top() + row : target.bottom() + 1 + row;
    const QRgb want = picture.pixel(picture.width() / 2, pieceRow);
    const QImage image = shot.convertToFormat(QImage::Format_ARGB32);
    for (int x = target.left() + piece.borders.left(); x <= target.right() - piece.borders.right(); ++x) {
        if ((image.pixel(x, shotRow) & RGB_MASK) != (want & RGB_MASK))
            return QStringLiteral("row %1 at x %2: #%3, the piece #%4")
                .arg(shotRow)
                .arg(x)
                .arg(image.pixel(x, shotRow) & RGB_MASK, 6, 16, QLatin1Char('0'))
                .arg(want & RGB_MASK, 6, 16, QLatin1Char('0'));
    }
    return {};
}

} // namespace piecechecks
