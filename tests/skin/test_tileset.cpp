// Nine-slice drawing of one piece: corners 1:1, and a target smaller than the
// borders crops the corners (sharing the room in their proportion), never
// squeezes or overlaps them.
#include "skin/style/sizedpictures.h"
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

// A 4x4 piece with borders of one pixel whose 2x2 centre is a checker of
// red and blue; the edges between the corners are of the same two colours.
skin::SkinPiece checkerPiece(bool tiled)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(qRgb(0, 255, 0));
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
    skin::SkinPiece piece{image, image.rect(), QMargins(1, 1, 1, 1)};
    piece.tiled = tiled;
    return piece;
}

// A picture of `size` whose every pixel is `colour`, with a count of how
// often one was drawn.
struct CountedDraw {
    int drawn = 0;
    QRgb colour = qRgb(1, 2, 3);
    QImage operator()(QSize size)
    {
        ++drawn;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(colour);
        return picture;
    }
};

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

    // Tiled edges and centre repeat the piece's own pixels; stretched ones
    // make each source pixel as many pixels wide as the room allows. The
    // expected pixels are worked out here from the piece alone.
    void tiledAndStretched_data()
    {
        QTest::addColumn<bool>("tiled");
        QTest::newRow("tiled") << true;
        QTest::newRow("stretched") << false;
    }
    void tiledAndStretched()
    {
        QFETCH(bool, tiled);
        const skin::SkinPiece piece = checkerPiece(tiled);
        const skin::TileSet tiles(piece);
        const QImage rendered = tiles.Render(QSize(8, 8)).convertToFormat(QImage::Format_ARGB32);
        // Inside the 1-pixel border: 6 pixels from a 2-pixel source.
        auto source = [tiled](int inner) { return 1 + (tiled ? inner % 2 : inner / 3); };
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = x == 0 ? 0 : x == 7 ? 3 : source(x - 1);
                const int sy = y == 0 ? 0 : y == 7 ? 3 : source(y - 1);
                QVERIFY2(rendered.pixel(x, y) == piece.image.pixel(sx, sy),
                         qPrintable(QString("pixel %1,%2 is not the piece's %3,%4").arg(x).arg(y).arg(sx).arg(sy)));
            }
        }
    }

    // A window being resized one way only keeps one side: the picture kept
    // for one size is never the answer for another with the same width or
    // height. Sizes in the order they are painted, each painted twice (the
    // second time is kept), and back to the first.
    void keptPictureFollowsEverySideOfTheSize()
    {
        const skin::TileSet tiles(numberedPiece(QMargins(3, 2, 2, 3)));
        const QSize sizes[] = {{40, 20}, {40, 30}, {50, 30}, {40, 20}};
        for (const QSize size : sizes) {
            for (int time = 0; time < 2; ++time) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                tiles.Paint(&painter, image.rect());
                painter.end();
                QVERIFY2(image == tiles.Render(size).convertToFormat(image.format()),
                         qPrintable(QString("%1x%2, time %3").arg(size.width()).arg(size.height()).arg(time + 1)));
            }
        }
    }

    // The kept pictures: a size is drawn the second time it is asked for and
    // then kept; pictures for other sizes never answer for it; the newest is
    // kept whatever its bytes (a maximised window on a 4K screen needs about
    // 33 MB for its frame), older ones make room for it.
    void sizedPictures_data()
    {
        QTest::addColumn<QList<QSize>>("asked");    // in this order
        QTest::addColumn<QList<int>>("drawnAfter"); // draws made after each
        QTest::addColumn<QList<bool>>("answered");  // a picture given for each
        const QSize small(40, 20), taller(40, 30), wider(50, 20), screen(3840, 2160);
        QTest::newRow("the second time a size is asked for")
            << QList<QSize>{small, small, small} << QList<int>{0, 1, 1} << QList<bool>{false, true, true};
        QTest::newRow("same width, other height")
            << QList<QSize>{small, small, taller, taller, small} << QList<int>{0, 1, 1, 2, 2}
            << QList<bool>{false, true, false, true, true};
        QTest::newRow("same height, other width")
            << QList<QSize>{small, small, wider, wider, small} << QList<int>{0, 1, 1, 2, 2}
            << QList<bool>{false, true, false, true, true};
        QTest::newRow("a 4K frame alone over the byte bound")
            << QList<QSize>{screen, screen, screen} << QList<int>{0, 1, 1} << QList<bool>{false, true, true};
        QTest::newRow("a 4K frame after small ones")
            << QList<QSize>{small, small, screen, screen, screen, small, small} << QList<int>{0, 1, 1, 2, 2, 2, 3}
            << QList<bool>{false, true, false, true, true, false, true};
    }
    void sizedPictures()
    {
        QFETCH(QList<QSize>, asked);
        QFETCH(QList<int>, drawnAfter);
        QFETCH(QList<bool>, answered);
        skin::SizedPictures pictures;
        CountedDraw draw;
        for (qsizetype i = 0; i < asked.size(); ++i) {
            const QString step = QString("step %1 (%2x%3)").arg(i + 1).arg(asked[i].width()).arg(asked[i].height());
            const QImage *picture = pictures.Find(asked[i], [&draw](QSize size) { return draw(size); });
            QVERIFY2(bool(picture) == answered[i], qPrintable(step));
            QVERIFY2(draw.drawn == drawnAfter[i], qPrintable(step + ": drawn " + QString::number(draw.drawn)));
            if (picture)
                QVERIFY2(picture->size() == asked[i], qPrintable(step));
        }
    }

    // Bounded: with more sizes in use than are kept, the least recently used
    // is drawn again; the rest are still kept.
    void sizedPicturesAreBounded()
    {
        skin::SizedPictures pictures;
        CountedDraw draw;
        auto ask = [&](int width) { return pictures.Find(QSize(width, 10), [&draw](QSize s) { return draw(s); }); };
        constexpr int kMany = 20;
        for (int width = 1; width <= kMany; ++width) {
            ask(width);
            QVERIFY(ask(width));
        }
        QCOMPARE(draw.drawn, kMany);
        QVERIFY(ask(kMany)); // the newest is kept
        QCOMPARE(draw.drawn, kMany);
        QCOMPARE(ask(1), nullptr); // the oldest went, and is seen anew
    }
};

QTEST_MAIN(TileSetTest)
#include "test_tileset.moc"
