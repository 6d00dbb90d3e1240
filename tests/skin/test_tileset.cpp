// Nine-slice drawing of one piece: corners 1:1, and a target smaller than the
// borders crops the corners (sharing the room in their proportion), never
// squeezes or overlaps them.
#include "skin/style/tileset.h"

#include <QPainter>
#include <QTest>

#include <functional>

namespace {

// A 10x10 piece whose every pixel names its own place: red = x, green = y.
skin::SkinPiece numberedPiece(QMargins borders)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return {image, image.rect(), borders};
}

// The source columns (or rows) the rendered pixels came from.
QString sourceColumns(const QImage &rendered)
{
    QStringList columns;
    for (int x = 0; x < rendered.width(); ++x)
        columns << QString::number(qRed(rendered.pixel(x, 0)));
    return columns.join(u' ');
}

QString sourceRows(const QImage &rendered)
{
    QStringList rows;
    for (int y = 0; y < rendered.height(); ++y)
        rows << QString::number(qGreen(rendered.pixel(0, y)));
    return rows.join(u' ');
}

} // namespace

class TileSetTest : public QObject {
    Q_OBJECT
private slots:
    void bordersFittedToTheTarget_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("pixels");
        // Borders 4 (left, top) and 2 (right, bottom) of a 10-pixel piece.
        QTest::newRow("the piece's own size") << 10 << "0 1 2 3 4 5 6 7 8 9";
        QTest::newRow("just the borders") << 6 << "0 1 2 3 8 9";
        QTest::newRow("smaller: shared 2:1") << 3 << "0 1 9";
        QTest::newRow("smaller: odd share") << 5 << "0 1 2 8 9";
        QTest::newRow("one pixel") << 1 << "9";
    }
    void bordersFittedToTheTarget()
    {
        QFETCH(int, size);
        QFETCH(QString, pixels);
        const skin::TileSet tiles(numberedPiece(QMargins(4, 4, 2, 2)));
        QCOMPARE(sourceColumns(tiles.Render(QSize(size, 12))), pixels);
        QCOMPARE(sourceRows(tiles.Render(QSize(12, size))), pixels);
    }

    // A piece is kept drawn once asked for twice at a size; what is painted
    // through it must be what the slices draw, also under a clip of many
    // rectangles, at an offset, with smooth transformation asked for, and
    // for opaque pieces (kept in an opaque format) and tiled ones.
    void keptPictureDrawsTheSlicesPixels_data()
    {
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<bool>("shapedClip");
        QTest::newRow("translucent") << false << false << false;
        QTest::newRow("opaque") << true << false << false;
        QTest::newRow("tiled") << true << true << false;
        QTest::newRow("translucent, shaped clip") << false << false << true;
        QTest::newRow("opaque, shaped clip") << true << false << true;
    }
    void keptPictureDrawsTheSlicesPixels()
    {
        QFETCH(bool, opaque);
        QFETCH(bool, tiled);
        QFETCH(bool, shapedClip);
        skin::SkinPiece piece = numberedPiece(QMargins(3, 2, 2, 3));
        if (!opaque) {
            piece.image.setPixel(0, 0, qRgba(0, 0, 0, 0));
            piece.image.setPixel(5, 5, qRgba(40, 20, 0, 100));
        }
        piece.tiled = tiled;
        const skin::TileSet tiles(piece);
        const QRect target(5, 7, 33, 21);
        QRegion clip(0, 0, 50, 40);
        clip -= QRect(5, 7, 2, 1);
        clip -= QRect(20, 15, 3, 30);
        auto painted = [&](const std::function<void(QPainter &)> &draw) {
            QImage image(50, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(qRgba(10, 60, 90, 255));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            if (shapedClip)
                painter.setClipRegion(clip);
            draw(painter);
            return image;
        };
        const QImage expected =
            painted([&](QPainter &painter) { painter.drawImage(target.topLeft(), tiles.Render(target.size())); });
        // The first time from the slices, the second kept, then from what is kept.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(painted([&](QPainter &painter) { tiles.Paint(&painter, target); }), expected);
    }
};

QTEST_MAIN(TileSetTest)
#include "test_tileset.moc"
