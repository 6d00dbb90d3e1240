/*
 * Checks how SkinModel reads a package of named members and answers questions about pieces,
 * colours, borders and version. Most tests build a model through modelWith from the shared
 * Sections text and compare its answers with rectangles and colours written there. The fallback
 * tests show what is returned when a state, section or image is absent. The last pair feeds broken
 * packages to FromPackage and looks for the reason in the error text.
 */
#include "skinfixtures.h"

#include "skin/data/skinmodel.h"

#include <QTest>

using namespace fixtures;
using skin::SkinModel;
using skin::SkinState;

Q_DECLARE_METATYPE(skin::SkinState)

namespace {

// Fixes the argument type, so callers can write the members as a plain braced list of names and
// bytes.
skin::SkinPackage packageOf(const QList<skin::SkinPackageMember> &members) { return skin::SkinPackage(members); }

// Builds a model with two images, Master.bmp and Extra.bmp, which differ in colour so that a test
// can tell which one was used.
SkinModel modelWith(const QByteArray &moreOptions, const QByteArray &version = "6.14")
{
    auto model = SkinModel::FromPackage(packageOf({{"Options.dat", skinOptions(version, moreOptions)},
                                                   {"Master.bmp", tinyBitmap()},
                                                   {"Extra.bmp", tinyBitmap(QColor(20, 40, 160))}}));
    // QVERIFY cannot be used in a function that returns a value, so a fixture that fails to load
    // ends the run.
    if (!model)
        qFatal("fixture skin did not load: %s", qPrintable(skin::ErrorMessage(model)));
    return std::move(model).value();
}

// Rectangles are x, y, width, height within the 4 by 4 images. Colours are decimal with red in the
// lowest byte: 255 is red, 65280 green, 16711680 blue. The sections differ in which states they
// define, so that each fallback can be provoked alone. EXTRA.BMP is spelled unlike the member
// Extra.bmp on purpose of matching without regard to case.
const QByteArray Sections = "[FULL]\r\nIMAGERECT=0,0,2,2\r\nHOTIMAGERECT=2,0,2,2\r\nPRESSEDIMAGERECT=0,2,2,2\r\n"
                            "LEFT=1\r\nRIGHT=5\r\nCOLOR=255\r\nHOTCOLOR=65280\r\nPRESSEDCOLOR=16711680\r\n"
                            "[NORMALONLY]\r\nIMAGERECT=2,2,2,2\r\nCOLOR=255\r\n"
                            "[HOTONLY]\r\nHOTIMAGERECT=2,0,2,2\r\nHOTCOLOR=65280\r\n"
                            "[CHILD]\r\nPARENTCLASS=FULL\r\n"
                            "[OUTSIDE]\r\nIMAGERECT=0,0,100,100\r\n"
                            "[EXTRA]\r\nIMAGE=EXTRA.BMP\r\nIMAGERECT=1,1,2,2\r\n"
                            "[NOIMAGE]\r\nIMAGE=NOSUCH.BMP\r\nIMAGERECT=1,1,2,2\r\n";

} // namespace

class TestSkinModel : public QObject {
    Q_OBJECT

private slots:
    void pieceFallsBack_data();
    void pieceFallsBack();
    void colourFallsBack_data();
    void colourFallsBack();
    void magentaIsTransparentInEveryImage();
    void magentaIsTransparentAtEveryDepth_data();
    void magentaIsTransparentAtEveryDepth();
    void bordersAreClippedToThePiece();
    void reportsVersionWithDecimalPoint_data();
    void reportsVersionWithDecimalPoint();
    void damagedSkinIsAnError_data();
    void damagedSkinIsAnError();
};

// A pressed piece may come from the hot or the normal one, and a hot piece from the normal one.
void TestSkinModel::pieceFallsBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<SkinState>("state");
    QTest::addColumn<QRect>("rect"); // null: the built-in piece

    QTest::newRow("own pressed") << "FULL" << SkinState::Pressed << QRect(0, 2, 2, 2);
    QTest::newRow("own hot") << "FULL" << SkinState::Hot << QRect(2, 0, 2, 2);
    QTest::newRow("pressed -> normal") << "NORMALONLY" << SkinState::Pressed << QRect(2, 2, 2, 2);
    QTest::newRow("hot -> normal") << "NORMALONLY" << SkinState::Hot << QRect(2, 2, 2, 2);
    QTest::newRow("pressed -> hot") << "HOTONLY" << SkinState::Pressed << QRect(2, 0, 2, 2);
    // Falling back goes one way: normal does not borrow the hot piece, so the built-in one is
    // used.
    QTest::newRow("normal -> built-in") << "HOTONLY" << SkinState::Normal << QRect();
    // The lower-case name finds [CHILD], which has no rectangles and takes those of its
    // PARENTCLASS, FULL.
    QTest::newRow("inherited") << "child" << SkinState::Pressed << QRect(0, 2, 2, 2);
    // A rectangle of 100 by 100 is not cut down to the 4 by 4 image; the piece is given up for the
    // built-in one.
    QTest::newRow("outside the image") << "OUTSIDE" << SkinState::Normal << QRect();
    QTest::newRow("section missing") << "NOSUCH" << SkinState::Hot << QRect();
    QTest::newRow("image missing") << "NOIMAGE" << SkinState::Normal << QRect();
}

void TestSkinModel::pieceFallsBack()
{
    QFETCH(QString, section);
    QFETCH(SkinState, state);
    QFETCH(QRect, rect);

    const SkinModel model = modelWith(Sections);
    const skin::SkinPiece piece = model.Piece(section, state);
    QVERIFY(!piece.image.isNull());
    // Holds for the built-in piece as well, so a caller can draw whatever Piece returns without
    // checking it first.
    QVERIFY(piece.image.rect().contains(piece.rect));
    QCOMPARE(piece.builtIn, rect.isNull());
    if (!rect.isNull())
        QCOMPARE(piece.rect, rect);
}

// Colours fall back between states and to the parent section as pieces do, but end in a fixed
// light grey instead of a built-in piece.
void TestSkinModel::colourFallsBack_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<SkinState>("state");
    QTest::addColumn<QColor>("color");

    QTest::newRow("own pressed") << "FULL" << SkinState::Pressed << QColor(0, 0, 255);
    QTest::newRow("pressed -> hot") << "HOTONLY" << SkinState::Pressed << QColor(0, 255, 0);
    QTest::newRow("pressed -> normal") << "NORMALONLY" << SkinState::Pressed << QColor(255, 0, 0);
    QTest::newRow("inherited hot") << "CHILD" << SkinState::Hot << QColor(0, 255, 0);
    QTest::newRow("default") << "NOSUCH" << SkinState::Pressed << QColor(240, 240, 240);
}

void TestSkinModel::colourFallsBack()
{
    QFETCH(QString, section);
    QFETCH(SkinState, state);
    QFETCH(QColor, color);
    const SkinModel model = modelWith(Sections);
    QCOMPARE(model.Color(section, state), color);
    // None of the sections sets a font colour, so black is expected in every row.
    QCOMPARE(model.FontColor(section, state), QColor(0, 0, 0));
}

// Images other than the master get the same treatment. The corner pixels are the transparent ones
// and the inner pixels keep their colour with full opacity.
void TestSkinModel::magentaIsTransparentInEveryImage()
{
    const SkinModel model = modelWith(Sections);
    const QImage master = model.MasterBitmap();
    QCOMPARE(master.size(), QSize(4, 4));
    QCOMPARE(qAlpha(master.pixel(0, 0)), 0);
    QCOMPARE(master.pixelColor(1, 1), QColor(200, 150, 50));

    const skin::SkinPiece extra = model.Piece(u"EXTRA", SkinState::Normal);
    QCOMPARE(extra.image, model.Image(u"EXTRA.BMP"));
    // Picture() cuts the piece out of its image. EXTRA starts at 1,1, so pixel 0,0 of the picture
    // is pixel 1,1 of the image, and 1,1 is 2,2.
    const QImage picture = extra.Picture();
    QCOMPARE(picture.pixelColor(0, 0), QColor(20, 40, 160));
    QCOMPARE(qAlpha(picture.pixel(1, 1)), 255);
    QCOMPARE(qAlpha(model.Image(u"EXTRA.BMP").pixel(3, 3)), 0);
}

void TestSkinModel::magentaIsTransparentAtEveryDepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::newRow("palette") << 8;
    QTest::newRow("24-bit") << 24;
}

void TestSkinModel::magentaIsTransparentAtEveryDepth()
{
    QFETCH(int, depth);
    const QByteArray bitmap = tinyBitmap(QColor(20, 40, 160), depth);
    // Byte 28 of a BMP file is the low byte of the bit count. This makes sure the fixture really
    // produced the depth that the row is meant to test.
    QCOMPARE(quint8(bitmap[28]) == 24, depth == 24); // the header says so: bits a pixel
    auto model = SkinModel::FromPackage(packageOf({{"Options.dat", skinOptions("6.14")}, {"Master.bmp", bitmap}}));
    QVERIFY(model);
    const QImage master = model.value().MasterBitmap();
    QCOMPARE(qAlpha(master.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(master.pixel(3, 3)), 0);
    QCOMPARE(master.pixelColor(1, 1), QColor(20, 40, 160));
}

// FULL sets no top or bottom border, and those come out as 0.
void TestSkinModel::bordersAreClippedToThePiece()
{
    const SkinModel model = modelWith(Sections);
    // LEFT=1, RIGHT=5 on a 2-pixel-wide piece: the right border gets what is left.
    QCOMPARE(model.Piece(u"FULL", SkinState::Normal).borders, QMargins(1, 0, 1, 0));
}

// A decimal comma is reported as a point. Text that is not a number gives an empty version but
// does not stop the skin from loading, since modelWith would abort otherwise.
void TestSkinModel::reportsVersionWithDecimalPoint_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("reported");
    QTest::newRow("point") << QByteArray("6.14") << "6.14";
    QTest::newRow("comma") << QByteArray("6,14") << "6.14";
    QTest::newRow("whole") << QByteArray("7") << "7";
    QTest::newRow("not a number") << QByteArray("six") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestSkinModel::reportsVersionWithDecimalPoint()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, reported);
    QCOMPARE(modelWith({}, written).Version(), reported);
}

// Each row breaks one thing and names a fragment expected in the message, so the wording around it
// may change freely.
void TestSkinModel::damagedSkinIsAnError_data()
{
    QTest::addColumn<QList<skin::SkinPackageMember>>("members");
    QTest::addColumn<QString>("reason");

    const QByteArray master = tinyBitmap();
    QTest::newRow("no options") << QList<skin::SkinPackageMember>{{"Master.bmp", master}} << "no Options.dat";
    QTest::newRow("damaged options") << QList<skin::SkinPackageMember>{{"Options.dat", "garbage"},
                                                                       {"Master.bmp", master}}
                                     << "damaged";
    QTest::newRow("no GLOBALINFO") << QList<skin::SkinPackageMember>{{"Options.dat", "[FORM]\r\n"},
                                                                     {"Master.bmp", master}}
                                   << "[GLOBALINFO]";
    QTest::newRow("no MASTERBITMAP") << QList<skin::SkinPackageMember>{{"Options.dat", "[GLOBALINFO]\r\nVERSION=1\r\n"},
                                                                       {"Master.bmp", master}}
                                     << "MASTERBITMAP";
    // The options name a master bitmap that the package does not contain.
    QTest::newRow("master missing") << QList<skin::SkinPackageMember>{{"Options.dat", skinOptions("1")}}
                                    << "not in the skin";
    // The data begins with the BMP signature "BM", so it fails in decoding rather than for lack of
    // a file.
    QTest::newRow("master not a picture")
        << QList<skin::SkinPackageMember>{{"Options.dat", skinOptions("1")}, {"Master.bmp", "BMnonsense"}}
        << "cannot be decoded";
}

void TestSkinModel::damagedSkinIsAnError()
{
    QFETCH(QList<skin::SkinPackageMember>, members);
    QFETCH(QString, reason);
    const auto model = SkinModel::FromPackage(packageOf(members));
    QVERIFY(!model.has_value());
    // Passes the full message on, so a failing row shows what was reported instead.
    QVERIFY2(skin::ErrorMessage(model).contains(reason), qPrintable(skin::ErrorMessage(model)));
}

// A core application is enough here, because QImage and QColor work without a GUI application.
QTEST_GUILESS_MAIN(TestSkinModel)
#include "test_skinmodel.moc"
