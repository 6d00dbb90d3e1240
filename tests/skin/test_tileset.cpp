// Nine-slice drawing of one piece: corners 1:1, and a target smaller than the
// borders crops the corners (sharing the room in their proportion), never
// squeezes or overlaps them.
#include "skin/style/tileset.h"

#include <QTest>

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
};

QTEST_MAIN(TileSetTest)
#include "test_tileset.moc"
