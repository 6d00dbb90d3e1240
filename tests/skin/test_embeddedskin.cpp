/*
 * Checks the skin package linked into the program as a resource: its members, their compression,
 * the option text, the bitmap headers and the pieces the model cuts from it. The resource is read
 * and parsed once, and the tests then share the raw bytes and the parsed package without changing
 * them, so they do not depend on each other's order.
 */
#include "skinfixtures.h"

#include "embeddedskin.h"
#include "skin/data/skinmodel.h"
#include "skin/data/skinpackagereader.h"
#include "skin/data/skinpackagewriter.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

using skin::SkinState;

class TestEmbeddedSkin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsThreeMembersInOrder();
    void streamsUseTheDefaultLevel();
    void optionsHaveTheSections();
    void bitmapsAreEightBitWithPalette_data();
    void bitmapsAreEightBitWithPalette();
    void everyPieceLiesInItsImage();

private:
    // The raw bytes stay beside the parsed package so that a repacked copy can be compared with
    // them.
    QByteArray bytes_;
    skin::SkinPackage package_;
};

// QtTest runs this slot before the others and skips them if it fails, so the tests may count on a
// parsed package.
void TestEmbeddedSkin::initTestCase()
{
    QFile file(embeddedSkinResourcePath());
    QVERIFY2(file.open(QIODevice::ReadOnly), "the resource :/skins/4444.asz is not linked in");
    bytes_ = file.readAll();
    auto package = skin::ReadSkinPackage(bytes_);
    QVERIFY2(package.has_value(), qPrintable(skin::ErrorMessage(package)));
    package_ = std::move(package).value();
}

void TestEmbeddedSkin::holdsThreeMembersInOrder()
{
    const auto &members = package_.Members();
    // A failed QCOMPARE leaves the method, so the indexing below does not run on a shorter list.
    QCOMPARE(members.size(), 3);
    QCOMPARE(members[0].name, u"Options.dat");
    QCOMPARE(members[1].name, u"ButtonHuge.bmp");
    QCOMPARE(members[2].name, u"Master.bmp");
    // The sizes follow from the bitmap layout, 1078 bytes of headers and palette and then rows
    // padded to four bytes: 288 * 192 + 1078 = 56374, and for a width of 189 padded to 192, 192 *
    // 403 + 1078 = 78454.
    QCOMPARE(members[1].data.size(), 56374);
    QCOMPARE(members[2].data.size(), 78454);
    QVERIFY(members[0].data.size() > 4000);
}

void TestEmbeddedSkin::streamsUseTheDefaultLevel()
{
    // Repacking at the default level gives the same bytes, and each stream starts 78 9C.
    QCOMPARE(skin::WriteSkinPackage(package_).value(), bytes_);
    // The signature and the count take four bytes each.
    qsizetype offset = 8;
    for (const skin::SkinPackageMember &member : package_.Members()) {
        // Steps over the name length, the name and the unpacked size. For Options.dat, with 11
        // letters, the first stream starts at 8 + 4 + 11 + 4 = 27.
        offset += 4 + member.name.size() + 4;
        QCOMPARE(bytes_.mid(offset, 2), QByteArray("\x78\x9C"));
        // The package does not store the packed length, so the data is packed again to learn it.
        // This works only because repacking was just shown to give the same bytes.
        offset += fixtures::zlibStream(member.data).size();
    }
    // Ending exactly at the last byte shows that nothing follows the last member.
    QCOMPARE(offset, bytes_.size());
}

void TestEmbeddedSkin::optionsHaveTheSections()
{
    const QByteArray text = package_.Options()->data;
    QCOMPARE(text.count('\n'), text.count("\r\n")); // CR LF throughout
    auto parsed = skin::SkinOptions::Parse(text);
    QVERIFY2(parsed.has_value(), qPrintable(skin::ErrorMessage(parsed)));
    const skin::SkinOptions &options = parsed.value();

    QCOMPARE(options.SectionCount(), 62);
    // has_value() adds 0 or 1, so this counts the sections for which OwnValue() finds a
    // PARENTCLASS.
    int derived = 0;
    for (const QString &section : options.SectionNames())
        derived += options.OwnValue(section, u"PARENTCLASS").has_value();
    QCOMPARE(derived, 17);
    QCOMPARE(options.OwnValue(u"DIALOG", u"PARENTCLASS"), u"FORM");

    QCOMPARE(options.OwnValue(u"GLOBALINFO", u"VERSION"), u"6.14");
    QCOMPARE(options.OwnValue(u"GLOBALINFO", u"AUTHOR"), QString(""));
    QCOMPARE(options.OwnValue(u"GLOBALINFO", u"DESCRIPTION"), QString(""));
    QCOMPARE(options.OwnValue(u"GLOBALINFO", u"MASTERBITMAP"), u"MASTER.BMP");
    QCOMPARE(options.OwnValue(u"BUTTON_HUGE", u"IMAGE"), u"BUTTONHUGE.BMP");
    for (const char *section : {"FORM", "FORMTITLE", "MENULINE", "MENUITEM", "MAINMENU", "PANEL", "SPEEDBUTTON",
                                "DIALOG", "BUTTON", "BUTTON_HUGE"})
        QVERIFY2(options.HasSection(QString::fromLatin1(section)), section);
    QVERIFY(!options.HasSection(u"ICOLINE"));
}

void TestEmbeddedSkin::bitmapsAreEightBitWithPalette_data()
{
    // The row label is the member's own spelling, while `name` is the capital form that the
    // options use and ImageByCapitalName() looks up.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::newRow("ButtonHuge.bmp") << "BUTTONHUGE.BMP" << QSize(288, 192);
    QTest::newRow("Master.bmp") << "MASTER.BMP" << QSize(189, 403);
}

void TestEmbeddedSkin::bitmapsAreEightBitWithPalette()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QByteArray bmp = package_.ImageByCapitalName(name)->data;
    QCOMPARE(bmp.first(2), QByteArray("BM"));
    // The file header takes 14 bytes and the info header 40. The depth is at offset 28, and the
    // start of the pixels, stored at offset 10, must be 1078, which leaves room for a full palette
    // of 256 four-byte entries.
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(8));                 // bits per pixel
    QCOMPARE(qFromLittleEndian<quint32>(bmp.constData() + 10), quint32(14 + 40 + 256 * 4)); // palette before pixels
    const QImage image = QImage::fromData(bmp);
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.size(), size);
    QVERIFY(image.colorTable().contains(qRgb(255, 0, 255)));
}

void TestEmbeddedSkin::everyPieceLiesInItsImage()
{
    auto model = skin::SkinModel::FromPackage(package_);
    QVERIFY2(model.has_value(), qPrintable(skin::ErrorMessage(model)));
    QCOMPARE(model.value().Version(), u"6.14");
    const skin::SkinOptions &options = model.value().Options();
    for (const QString &section : options.SectionNames()) {
        // Only the first entry spells out std::pair: the element type is deduced from it, and the
        // other entries convert to that type.
        for (auto [state, key] : {std::pair{SkinState::Normal, u"IMAGERECT"},
                                  {SkinState::Hot, u"HOTIMAGERECT"},
                                  {SkinState::Pressed, u"PRESSEDIMAGERECT"}}) {
            // A section without a rectangle for this state has nothing to check.
            if (!options.Value(section, key))
                continue;
            const skin::SkinPiece piece = model.value().Piece(section, state);
            QVERIFY2(!piece.builtIn, qPrintable(section + QChar(u' ') + QString::fromUtf16(key)));
        }
    }
    QCOMPARE(model.value().Piece(u"BUTTON_HUGE", SkinState::Hot).image.size(), QSize(288, 192));
    // (188,402) is the last pixel of the 189 x 403 image. Alpha 0 there shows that the model has
    // turned the magenta into transparency.
    QCOMPARE(qAlpha(model.value().MasterBitmap().pixel(188, 402)), 0); // magenta ground
}

// The tests open no window and QImage needs no GUI application, so a core application is enough.
QTEST_GUILESS_MAIN(TestEmbeddedSkin)
#include "test_embeddedskin.moc"
