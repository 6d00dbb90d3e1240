// The embedded pictures: present at their resource paths, sized and encoded as the
// reader draws them; and render_assets refusing bad input.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Checks the pictures built into the program and the tool that renders them from SVG. Two helper
// functions list the pictures with their sizes, and the data functions combine them, so a size is
// stated once for all tests. BMP headers are read from raw bytes, because QImage would hide how a
// file is stored. The tool is run as a separate process on small SVG files written to a temporary
// folder, and is judged by its exit code, its error text and the files it leaves.
struct BmpHeader {
    bool valid = false;
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitsPerPixel = 0;
    quint32 compression = 0;
};

// BITMAPFILEHEADER (14 bytes) followed by BITMAPINFOHEADER, little endian.
BmpHeader readBmpHeader(const QString &path)
{
    QFile file(path);
    BmpHeader header;
    if (!file.open(QIODevice::ReadOnly))
        return header;
    // 54 bytes are the 14-byte file header and the 40-byte info header. A shorter file or one
    // without the BM mark returns with valid still false, so callers must check that flag before
    // the other fields.
    const QByteArray bytes = file.read(54);
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return header;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    // Offsets count from the start of the file: the width is 4 bytes into the info header, hence
    // 14 + 4 = 18, and the bit depth 14 bytes into it, hence 28.
    header.width = qFromLittleEndian<qint32>(p + 18);
    header.height = qFromLittleEndian<qint32>(p + 22);
    header.bitsPerPixel = qFromLittleEndian<quint16>(p + 28);
    header.compression = qFromLittleEndian<quint32>(p + 30);
    header.valid = true;
    return header;
}

// Masks out the alpha byte, so only the colour decides.
bool isWhite(QRgb p) { return (p & 0xffffff) == 0xffffff; }

void addAlphaPictures()
{
    QTest::newRow("back") << ":/glyphs/back.png" << QSize(48, 48);
    QTest::newRow("home") << ":/glyphs/home.png" << QSize(48, 48);
    QTest::newRow("forward") << ":/glyphs/forward.png" << QSize(48, 48);
    QTest::newRow("exit") << ":/glyphs/exit.png" << QSize(48, 48);
    QTest::newRow("icon") << ":/icons/MAINICON.png" << QSize(128, 128);
}

void addSplashPictures()
{
    QTest::newRow("banner") << ":/splash/banner.bmp" << QSize(800, 205);
    QTest::newRow("lower") << ":/splash/lower.bmp" << QSize(815, 363);
    QTest::newRow("open") << ":/splash/open.bmp" << QSize(232, 77);
}

} // namespace

// The data functions only fill tables; QtTest pairs each with the test of the same name and runs
// that test once per row.
class TestAssets : public QObject {
    Q_OBJECT

private slots:
    void loadsAtExactSize_data();
    void loadsAtExactSize();
    void glyphsHaveHardAlpha_data();
    void glyphsHaveHardAlpha();
    void splashIsUncompressed24Bit_data();
    void splashIsUncompressed24Bit();
    void openLabelKeysCleanlyOnWhite();
    void hardAlphaKeepsWhatIsMostlyCovered_data();
    void hardAlphaKeepsWhatIsMostlyCovered();
    void renderToolRejectsBadInput_data();
    void renderToolRejectsBadInput();
};

void TestAssets::loadsAtExactSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    addAlphaPictures();
    addSplashPictures();
}

void TestAssets::loadsAtExactSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    // Tested apart from loading, so that a wrong resource path is not mistaken for a picture that
    // cannot be decoded.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
}

void TestAssets::glyphsHaveHardAlpha_data()
{
    QTest::addColumn<QString>("path");
    // The test does not read this column, but the shared rows carry a size, and a row must match
    // the declared columns.
    QTest::addColumn<QSize>("size");
    addAlphaPictures();
}

void TestAssets::glyphsHaveHardAlpha()
{
    QFETCH(QString, path);
    const QImage loaded(path);
    QVERIFY(loaded.hasAlphaChannel());
    QCOMPARE(loaded.depth(), 32);
    const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);

    int transparent = 0;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) {
                // A fully transparent pixel must be zero in every channel, so no leftover colour
                // can show when the picture is scaled or blended.
                QCOMPARE(p, qRgba(0, 0, 0, 0));
                ++transparent;
            } else {
                QCOMPARE(qAlpha(p), 255);
                ++opaque;
            }
        }
    }
    // Without these two checks, an entirely empty or entirely filled picture would pass the loop.
    QVERIFY(transparent > 0);
    QVERIFY(opaque > 0);
}

void TestAssets::splashIsUncompressed24Bit_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    addSplashPictures();
}

void TestAssets::splashIsUncompressed24Bit()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const BmpHeader header = readBmpHeader(path);
    QVERIFY2(header.valid, qPrintable(path));
    QCOMPARE(header.bitsPerPixel, quint16(24));
    QCOMPARE(header.compression, quint32(0));
    // A BMP stored from the top row down has a negative height, so only the amount is compared.
    QCOMPARE(QSize(header.width, qAbs(header.height)), size);
}

void TestAssets::openLabelKeysCleanlyOnWhite()
{
    const QImage image = QImage(QStringLiteral(":/splash/open.bmp")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());
    // The window takes the bottom-left pixel as its see-through colour.
    QCOMPARE(image.pixel(0, image.height() - 1), qRgb(255, 255, 255));

    int lettering = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (isWhite(p))
                continue;
            ++lettering;
            // Next to the keyed-out white only the dark outline may show, or it halos.
            const bool touchesWhite = (x > 0 && isWhite(image.pixel(x - 1, y))) ||
                                      (x + 1 < image.width() && isWhite(image.pixel(x + 1, y))) ||
                                      (y > 0 && isWhite(image.pixel(x, y - 1))) ||
                                      (y + 1 < image.height() && isWhite(image.pixel(x, y + 1)));
            if (touchesWhite && qGray(p) >= 128)
                QFAIL(qPrintable(QStringLiteral("pale edge pixel #%1 at %2,%3")
                                     .arg(p & 0xffffff, 6, 16, QLatin1Char('0'))
                                     .arg(x)
                                     .arg(y)));
        }
    }
    // Guards against a label that is almost blank, which would pass the loop easily. For 232x77
    // pixels, more than 1786 must be lettering.
    QVERIFY(lettering > image.width() * image.height() / 10);
}

// Hard edges keep a pixel the shape covers for the most part and drop one it
// only touches: a softer cut-off leaves a fringe of edge pixels around the
// glyphs and the button label, a harder one eats into their strokes. A black
// bar over part of a 4x1 picture; its last pixel is covered by `cover`.
void TestAssets::hardAlphaKeepsWhatIsMostlyCovered_data()
{
    QTest::addColumn<double>("cover");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a tenth") << 0.1 << false;
    QTest::newRow("a quarter") << 0.25 << false;
    QTest::newRow("two fifths") << 0.4 << false;
    QTest::newRow("three fifths") << 0.6 << true;
    QTest::newRow("three quarters") << 0.75 << true;
    QTest::newRow("nine tenths") << 0.9 << true;
}

void TestAssets::hardAlphaKeepsWhatIsMostlyCovered()
{
    QFETCH(double, cover);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString svg = dir.filePath(QStringLiteral("bar.svg"));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="1">)"
                              R"(<rect width="%1" height="1" fill="#000"/></svg>)")
                   .arg(2 + cover)
                   .toUtf8());
    // Closing flushes the SVG to disk before the other process reads it.
    file.close();
    const QString png = dir.filePath(QStringLiteral("bar.png"));
    QProcess tool;
    tool.start(QStringLiteral(RENDER_ASSETS_PATH), {svg, png, "4", "1", "--alpha-binary"});
    QVERIFY(tool.waitForFinished(30000));
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, tool.readAllStandardError());
    const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(4, 1));
    QCOMPARE(image.pixel(0, 0), qRgba(0, 0, 0, 255));
    QCOMPARE(image.pixel(1, 0), qRgba(0, 0, 0, 255));
    // The doubtful pixel must come out fully black or fully clear; a half-transparent one fails
    // either way.
    QCOMPARE(image.pixel(2, 0), kept ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
    QCOMPARE(image.pixel(3, 0), qRgba(0, 0, 0, 0));
}

// Each row breaks one thing and expects a fragment of the message for it, so a refusal for some
// other reason does not pass.
void TestAssets::renderToolRejectsBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    // IN, OUT, BROKEN and NOWHERE are replaced by paths in a scratch folder.
    QTest::newRow("no arguments") << QStringList{} << "expected 4 arguments";
    QTest::newRow("size missing") << QStringList{"IN", "OUT.png", "48"} << "expected 4 arguments";
    QTest::newRow("zero width") << QStringList{"IN", "OUT.png", "0", "48"} << "WIDTH and HEIGHT";
    QTest::newRow("not a number") << QStringList{"IN", "OUT.png", "48", "big"} << "WIDTH and HEIGHT";
    QTest::newRow("unknown option") << QStringList{"IN", "OUT.png", "48", "48", "--soft"} << "unknown option";
    QTest::newRow("unknown format") << QStringList{"IN", "OUT.jpg", "48", "48"} << ".png or .bmp";
    QTest::newRow("missing svg") << QStringList{"NOWHERE", "OUT.png", "48", "48"} << "cannot read";
    QTest::newRow("broken svg") << QStringList{"BROKEN", "OUT.bmp", "48", "48"} << "not a valid SVG";
}

void TestAssets::renderToolRejectsBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.svg"));
    const QString broken = dir.filePath(QStringLiteral("broken.svg"));
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::WriteOnly));
    // A valid drawing, so that rows using IN can fail only because of their other arguments.
    goodFile.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    goodFile.close();
    QFile brokenFile(broken);
    QVERIFY(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    brokenFile.close();

    for (QString &arg : args) {
        if (arg == QLatin1String("IN"))
            arg = good;
        else if (arg == QLatin1String("BROKEN"))
            arg = broken;
        else if (arg == QLatin1String("NOWHERE"))
            arg = dir.filePath(QStringLiteral("absent.svg"));
        else if (arg.startsWith(QLatin1String("OUT")))
            arg = dir.filePath(arg);
    }

    QProcess tool;
    tool.start(QStringLiteral(RENDER_ASSETS_PATH), args);
    QVERIFY(tool.waitForFinished(30000));
    // A crash would also give a failure, so the tool must have ended by itself before its exit
    // code is looked at.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY(tool.exitCode() != 0);
    const QString stderrText = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(stderrText.contains(message), qPrintable(stderrText));
    // A refused run must not leave an output file behind, not even a partial one. The pattern
    // matches each extension used in the rows.
    QVERIFY(QDir(dir.path()).entryList({"OUT*"}, QDir::Files).isEmpty());
}

QTEST_MAIN(TestAssets)
#include "test_assets.moc"
