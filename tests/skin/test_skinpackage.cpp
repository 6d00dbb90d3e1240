/*
 * Checks the skin package format in both directions. Byte strings put together in memory go
 * through ReadSkinPackage(), whole ones to see the members come back and damaged ones to see the
 * right error. Files in a temporary folder go through the packer program and ReadSkinFolder(), and
 * the results are compared with a SkinPackage built by hand. A package is the signature "ASzf", a
 * member count, and for each member a name length, name, unpacked size and zlib stream.
 */
#include "skinfixtures.h"

#include "skin/data/skinfolderreader.h"
#include "skin/data/skinpackagereader.h"
#include "skin/data/skinpackagewriter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

using namespace fixtures;
using skin::ReadSkinPackage;

namespace {

// 64 MiB of zeros deflated in chunks: a small stream that inflates to far more than it declares.
QByteArray bombStream()
{
    // Zeroing the structure leaves its allocator pointers null, which tells zlib to use its
    // default ones.
    z_stream zs{};
    deflateInit(&zs, 9);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    for (int chunk = 0; chunk < 64; ++chunk) {
        // zlib declares next_in without const, hence the cast; deflate() only reads from it. The
        // same 1 MiB block is fed 64 times, so the input never needs 64 MiB of memory.
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        zs.avail_in = uInt(zeros.size());
        // Only the last chunk may finish the stream. Finishing earlier would end it after that
        // chunk, and the later input would be refused.
        const int flush = chunk == 63 ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer means that more output may be waiting, so deflate() is called
        // again until it leaves room.
        do {
            zs.next_out = reinterpret_cast<Bytef *>(buffer);
            zs.avail_out = sizeof buffer;
            deflate(&zs, flush);
            out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return out;
}

} // namespace

class TestSkinPackage : public QObject {
    Q_OBJECT

private slots:
    void readsMembersInOrder();
    void damagedPackageIsAnError_data();
    void damagedPackageIsAnError();
    void looksUpOptionsAndImagesByCapitalName();
    void packerOutputReadsBackEqual();
    void readsSkinFolder();
};

void TestSkinPackage::readsMembersInOrder()
{
    // The members cover a short text, one with no bytes at all and one that packs to far less than
    // its 5000 bytes.
    const QByteArray bytes = "ASzf" + int32(3) + member("Options.dat", "[A]\r\n") + member("Empty", "") +
                             member("b.bmp", QByteArray(5000, 'x'));
    const auto package = ReadSkinPackage(bytes);
    QVERIFY2(package.has_value(), qPrintable(skin::ErrorMessage(package)));
    const auto &members = package.value().Members();
    QCOMPARE(members.size(), 3);
    QCOMPARE(members[0].name, u"Options.dat");
    QCOMPARE(members[0].data, QByteArray("[A]\r\n"));
    QCOMPARE(members[1].data, QByteArray());
    QCOMPARE(members[2].data, QByteArray(5000, 'x'));

    QVERIFY(ReadSkinPackage("ASzf" + int32(0)).has_value()); // an empty container is still a container
}

void TestSkinPackage::damagedPackageIsAnError_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // Ten bytes long, so in the rows below a declared size of 10 is right, 9 too small and 11 too
    // large.
    const QByteArray data = "0123456789";
    const QByteArray stream = zlibStream(data);
    const QByteArray good = member("Options.dat", data);

    QTest::newRow("empty") << QByteArray() << "too short";
    QTest::newRow("bad signature") << "ASzx" + int32(1) + good << "signature";
    QTest::newRow("negative member count") << "ASzf" + int32(-1) + good << "negative member count";
    QTest::newRow("absurd member count") << "ASzf" + int32(1000000) + good << "cannot fit";
    QTest::newRow("fewer members than counted") << "ASzf" + int32(2) + good << "member 2 of 2";
    // The 20 filler bytes keep the input long enough, so that the name length, not a short file,
    // is what gets rejected.
    QTest::newRow("negative name length") << "ASzf" + int32(1) + int32(-5) + QByteArray(20, 'a') << "name length -5";
    QTest::newRow("empty name") << "ASzf" + int32(1) + int32(0) + QByteArray(20, 'a') << "name length 0";
    QTest::newRow("huge name length") << "ASzf" + int32(1) + int32(0x7FFFFFFF) + QByteArray(20, 'a') << "name length";
    QTest::newRow("name past the end") << "ASzf" + int32(1) + int32(40) + QByteArray(20, 'a') << "past the end";
    QTest::newRow("negative size") << rawPackage(1, {{"a", -1, stream}}) << "negative unpacked size";
    QTest::newRow("huge size") << rawPackage(1, {{"a", 0x7FFFFFFF, stream}}) << "above the limit";
    QTest::newRow("not a zlib stream") << "ASzf" + int32(1) + int32(1) + "a" + int32(10) + QByteArray(9, '\0')
                                       << "damaged";
    QTest::newRow("inflates to more") << rawPackage(1, {{"a", 9, stream}}) << "more than the 9 bytes";
    QTest::newRow("inflates to fewer") << rawPackage(1, {{"a", 11, stream}}) << "10 bytes, 11 declared";
    QTest::newRow("tiny stream, huge output") << rawPackage(1, {{"a", 1000, bombStream()}}) << "more than the 1000";
    // A zlib stream ends with a 4-byte checksum. Cutting 3 bytes removes only part of it, so the
    // reader must notice the cut even though all ten data bytes can be inflated.
    QTest::newRow("truncated stream") << rawPackage(1, {{"a", 10, stream.first(stream.size() - 3)}}) << "truncated";
    // The two header bytes, read as one big-endian number, must be a multiple of 31. 0x7800 is
    // 30720, which leaves 30. The length 2 is needed because the second byte is NUL.
    QTest::newRow("bad zlib header") << rawPackage(1, {{"a", 10, QByteArray("\x78\x00", 2) + stream.sliced(2)}})
                                     << "damaged";
    QTest::newRow("raw deflate, no zlib wrapper") << rawPackage(1, {{"a", 10, stream.sliced(2)}}) << "damaged";
    // The checksum of these ten digits ends in 0x0E, so replacing the last byte with 0x01 does
    // change it while the length stays right.
    QTest::newRow("bad checksum") << rawPackage(1, {{"a", 10, stream.first(stream.size() - 1) + "\x01"}}) << "damaged";
    QTest::newRow("trailing bytes") << rawPackage(1, {{"a", 10, stream}}, "xyz") << "3 trailing bytes";
    // The first member is whole, so the message must name the second one as the place of the
    // damage.
    QTest::newRow("second member truncated")
        << "ASzf" + int32(2) + good + good.first(good.size() - 2) << "member 2 of 2";
}

void TestSkinPackage::damagedPackageIsAnError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const auto package = ReadSkinPackage(bytes);
    QVERIFY(!package.has_value());
    QVERIFY2(skin::ErrorMessage(package).contains(reason), qPrintable(skin::ErrorMessage(package)));
}

void TestSkinPackage::looksUpOptionsAndImagesByCapitalName()
{
    const skin::SkinPackage package({{"Master.bmp", "m"}, {"OPTIONS.DAT", "o"}, {"ButtonHuge.bmp", "b"}});
    QVERIFY(package.Options());
    QCOMPARE(package.Options()->data, QByteArray("o"));
    QCOMPARE(package.ImageByCapitalName(u"MASTER.BMP")->data, QByteArray("m"));
    QCOMPARE(package.ImageByCapitalName(u"BUTTONHUGE.BMP")->data, QByteArray("b"));
    // The options text writes names in capitals; anything else names nothing.
    QVERIFY(!package.ImageByCapitalName(u"Master.bmp"));
    // The member exists under exactly this name, but the options text is reachable only through
    // Options(), not as an image.
    QVERIFY(!package.ImageByCapitalName(u"OPTIONS.DAT"));
}

void TestSkinPackage::packerOutputReadsBackEqual()
{
    QTemporaryDir dir;
    const QByteArray options = "[GLOBALINFO]\r\nVERSION=1\r\n";
    const QByteArray picture = tinyBitmap();
    // The names are packed in the order Options, Z, A. As this is not alphabetical, a packer that
    // sorted its input would fail the comparison with `expected`.
    writeFile(dir.filePath("skin/Options.dat"), options);
    writeFile(dir.filePath("skin/Z.bmp"), picture);
    writeFile(dir.filePath("skin/A.bmp"), QByteArray(3000, 'a'));

    auto pack = [&](const QString &output) {
        return QProcess::execute(SKIN_PACKER, {output, dir.filePath("skin"), "Options.dat", "Z.bmp", "A.bmp"});
    };
    QCOMPARE(pack(dir.filePath("one.asz")), 0);
    QCOMPARE(pack(dir.filePath("two.asz")), 0);

    QFile one(dir.filePath("one.asz")), two(dir.filePath("two.asz"));
    QVERIFY(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
    const QByteArray bytes = one.readAll();
    QCOMPARE(bytes, two.readAll()); // deterministic

    const auto package = ReadSkinPackage(bytes);
    QVERIFY2(package.has_value(), qPrintable(skin::ErrorMessage(package)));
    const skin::SkinPackage expected({{"Options.dat", options}, {"Z.bmp", picture}, {"A.bmp", QByteArray(3000, 'a')}});
    QVERIFY(package.value() == expected);
    // The library's writer and the packer program must agree byte for byte, not merely produce
    // packages that read back equal.
    QCOMPARE(WriteSkinPackage(expected).value(), bytes);
    // Default level: the first stream starts 78 9C, right after "ASzf", count, name length, name, size.
    QCOMPARE(bytes.mid(8 + 4 + 11 + 4, 2), QByteArray("\x78\x9C"));

    // A missing input must make the packer fail and leave no output file behind.
    QVERIFY(QProcess::execute(SKIN_PACKER, {dir.filePath("bad.asz"), dir.filePath("skin"), "Missing.bmp"}) != 0);
    QVERIFY(!QFile::exists(dir.filePath("bad.asz")));
}

void TestSkinPackage::readsSkinFolder()
{
    QTemporaryDir dir;
    // Written in neither alphabetical nor final order. The reader must put the options file first,
    // whatever the case of its name, then the images by name, and leave out subfolders.
    writeFile(dir.filePath("Golden/b.bmp"), "b");
    writeFile(dir.filePath("Golden/a.bmp"), "a");
    writeFile(dir.filePath("Golden/options.DAT"), "o");
    writeFile(dir.filePath("Golden/sub/ignored.bmp"), "x");

    const auto package = skin::ReadSkinFolder(dir.filePath("Golden"));
    QVERIFY2(package.has_value(), qPrintable(skin::ErrorMessage(package)));
    const skin::SkinPackage expected({{"options.DAT", "o"}, {"a.bmp", "a"}, {"b.bmp", "b"}});
    QVERIFY(package.value() == expected);

    // A folder with images but no options file is an error, as is a folder that does not exist.
    writeFile(dir.filePath("Empty/a.bmp"), "a");
    QVERIFY(!skin::ReadSkinFolder(dir.filePath("Empty")).has_value());
    QVERIFY(!skin::ReadSkinFolder(dir.filePath("Nowhere")).has_value());
}

QTEST_GUILESS_MAIN(TestSkinPackage)
#include "test_skinpackage.moc"
