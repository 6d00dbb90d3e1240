// Parsing archives as their producers write them, and refusing damaged ones
// with a reason. The quirks table is the list of producers' habits handled.
// GMime first: its headers use a word that Qt defines as a macro.
#include <gmime/gmime.h>

#include "archive/archivelimits.h"
#include "browser/serving/errorpage.h"
#include "archive/headerrepair.h"
#include "archive/mhtarchive.h"
#include "archive/parsebound.h"
#include "archive/partindex.h"

#include "mimebuilder.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <future>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace browser;

namespace {

const QByteArray kHtml = "<html><body><p>text</p></body></html>";
const QByteArray kCp1251Intro = "\xC2\xE2\xE5\xE4\xE5\xED\xE8\xE5"; // "Введение"
// How much of a part's start is compared with what DecodedStart gives. A part shorter than this is
// compared whole, since left() stops at the end.
constexpr qsizetype kSniffed = 512;
const QByteArray kKoi8Intro = "\xF7\xD7\xC5\xC4\xC5\xCE\xC9\xC5"; // "Введение"

MimePart Page(const QByteArray &headers, const QByteArray &body = kHtml) { return {headers, body}; }

// Without the variable the path is empty, so the manifest is not found and decodedWhenAskedFor
// runs on its handwritten rows alone.
QString CorpusDir() { return qEnvironmentVariable("TEXTBOOK_CORPUS"); }

// Called by g_mime_message_foreach for containers as well as leaves. Bytes are appended in the
// order of the walk, and ComparePartsWithGMime relies on that order to match them with our parts
// by index.
void DecodeLeaf(GMimeObject *, GMimeObject *object, gpointer leaves)
{
    // A multipart has no content of its own. Counting it would shift the index of the leaves after
    // it.
    if (!GMIME_IS_PART(object))
        return;
    // The content stays the part's own, so it is not released here. A part without content still
    // adds an empty entry below, which keeps the indices in step.
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(object));
    GMimeStream *out = g_mime_stream_mem_new();
    if (content)
        g_mime_data_wrapper_write_to_stream(content, out);
    // The array belongs to the stream, so its bytes are copied into the list before the stream is
    // released.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    static_cast<QList<QByteArray> *>(leaves)->append(
        QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len)));
    g_object_unref(out);
}

// Every leaf of `bytes` decoded at once by GMime alone, after the same
// repair of the top header as ours.
QList<QByteArray> DecodedByGMime(QByteArray bytes)
{
    // The repair sees just the start of the file. It gives a new header and the offset where the
    // old body begins, and the two are joined. Without this step GMime would read a damaged top
    // header differently from us and the part counts could differ.
    if (const auto repair = RepairTopHeader(bytes.left(kRepairPrefixBytes)))
        bytes = repair->header + bytes.mid(repair->bodyStart);
    QList<QByteArray> leaves;
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    // No message means an empty list, which the count check in ComparePartsWithGMime then reports.
    if (GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr)) {
        g_mime_message_foreach(message, DecodeLeaf, &leaves);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return leaves;
}

// The QFile goes out of scope on return, which flushes and closes it, so the caller can open or
// rename the path at once.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every part decodes to what GMime decodes it to; only pages are decoded
// before they are asked for.
void ComparePartsWithGMime(const MhtArchive &archive, const QByteArray &bytes)
{
    const QList<QByteArray> expected = DecodedByGMime(bytes);
    // The counts come first, because the loop indexes `expected` with our part numbers and would
    // run past its end if GMime had found fewer.
    QCOMPARE(qsizetype(archive.parts.size()), expected.size());
    for (size_t i = 0; i < archive.parts.size(); ++i) {
        const MhtPart &part = archive.parts[i];
        QCOMPARE(part.data.Decoded(), expected[qsizetype(i)]);
        QCOMPARE(part.data.DecodedStart(kSniffed), expected[qsizetype(i)].left(kSniffed));
        // Asked after Decoded() on purpose: a picture or style sheet must not become kept just
        // because someone has read it. A page is kept from the parse on.
        QCOMPARE(part.data.IsKept(), part.mimeType == "text/html" || part.mimeType == "application/xhtml+xml");
    }
}

// Rows of the quirks table: bytes, root, charset, locations, repaired.
const MimePart kPng{"Content-Type: image/png\nContent-Location: file:///C:/X/a.png", "png"};
const MimePart kCss{"Content-Type: text/css\nContent-Location: file:///C:/X/a.css", "p{}"};

// The data rows stream exact types, QByteArray(), QStringList() and bool included, since QtTest
// checks the type of a value against its column.
void AddRootQuirks()
{
    const MimePart &png = kPng, &css = kCss;
    // Both parts are pages, so falling back to the first page would give 0. Only following the
    // parameter to the second Content-ID gives 1.
    QTest::newRow("root named by start= (Content-ID)")
        << Mime(Related("; start=\"<two>\""), "b",
                {Page("Content-Type: text/html; charset=utf-8\nContent-ID: <one>"),
                 Page("Content-Type: text/html; charset=utf-8\nContent-ID: <two>")})
        << 1 << QByteArray("utf-8") << QStringList() << false;
    // The same parameter, this time holding a location instead of a Content-ID, so both kinds of
    // name have to be tried.
    QTest::newRow("root named by start= (location)")
        << Mime(Related("; start=\"file:///C:/X/two.htm\""), "b",
                {Page("Content-Type: text/html; charset=utf-8\nContent-Location: file:///C:/X/one.htm"),
                 Page("Content-Type: text/html; charset=utf-8\nContent-Location: file:///C:/X/two.htm")})
        << 1 << QByteArray("utf-8") << QStringList() << false;
    // The frame comes first and is a page too. The top header's address equals the location of
    // part 1, which makes that one the root.
    QTest::newRow("root named by Snapshot-Content-Location")
        << Mime("Snapshot-Content-Location: https://e.org/b\n" + Related(), "b",
                {Page("Content-Type: text/html; charset=utf-8\nContent-Location: https://e.org/frame"),
                 Page("Content-Type: text/html; charset=utf-8\nContent-Location: https://e.org/b")})
        << 1 << QByteArray("utf-8") << QStringList() << false;
    QTest::newRow("root by type=, picture first")
        << Mime(Related("; type=\"text/html\""), "b", {png, Page("Content-Type: text/html; charset=utf-8")}) << 1
        << QByteArray("utf-8") << QStringList() << false;
    // The picture is part 0 and the style sheet part 1. Neither is a page, so the root is 2.
    QTest::newRow("root: first page, no parameter")
        << Mime(Related(), "b", {png, css, Page("Content-Type: text/html; charset=utf-8")}) << 2 << QByteArray("utf-8")
        << QStringList() << false;
    // Parts are numbered by leaf: the picture is 0 and the page inside the inner multipart is 1,
    // the inner multipart itself not counting. Mime() with an empty header starts with two line
    // ends, four bytes, and mid(4) drops them because the outer call writes the blank line itself.
    QTest::newRow("root inside a nested multipart/alternative")
        << Mime(Related("; type=\"multipart/alternative\""), "b",
                {png,
                 {"Content-Type: multipart/alternative; boundary=\"inner\"",
                  Mime("", "inner", {Page("Content-Type: text/html; charset=utf-8")}).mid(4)}})
        << 1 << QByteArray("utf-8") << QStringList() << false;
    // A lone picture can be the root, with no charset. A lone style sheet cannot: see "no page" in
    // damagedInput_data.
    QTest::newRow("no page: a picture alone is shown")
        << Mime(Related(), "b", {png}) << 0 << QByteArray() << QStringList() << false;
}

void AddCharsetQuirks()
{
    // The 12 bytes of the opening tags and 4,000 spaces put the <meta> at offset 4012, so a search
    // that looks only at the first kilobyte would miss it.
    QTest::newRow("no charset: the one of <meta>, far down the head")
        << Mime(Related(), "b",
                {Page("Content-Type: text/html", "<html><head>" + QByteArray(4000, ' ') +
                                                     "<meta http-equiv=Content-Type content=\"text/html; "
                                                     "charset=windows-1251\"></head><body>" +
                                                     kCp1251Intro + "</body></html>")})
        << 0 << QByteArray("windows-1251") << QStringList() << false;
    QTest::newRow("no charset, no <meta>, UTF-8 bytes")
        << Mime(Related(), "b", {Page("Content-Type: text/html", "<p>Введение</p>")}) << 0 << QByteArray("utf-8")
        << QStringList() << false;
    // 0xC2 opens a two-byte UTF-8 sequence, but the 0xE2 after it is no continuation byte. The
    // text is therefore not UTF-8 and windows-1251 is assumed.
    QTest::newRow("no charset, no <meta>, other bytes")
        << Mime(Related(), "b", {Page("Content-Type: text/html", "<p>" + kCp1251Intro + "</p>")}) << 0
        << QByteArray("windows-1251") << QStringList() << false;
    // The body is plain ASCII, which would pass as UTF-8, so these names can come from nowhere but
    // the declaration.
    for (const char *charset : {"koi8-r", "big5", "macintosh", "windows-1251"})
        QTest::newRow(qPrintable(QString("declared %1").arg(charset)))
            << Mime(Related(), "b", {Page(QByteArray("Content-Type: text/html; charset=\"") + charset + "\"")}) << 0
            << QByteArray(charset) << QStringList() << false;
}

void AddLocationQuirks()
{
    // The picture's part declares no charset, yet its location holds the same raw bytes as the
    // page's. It has to be read in the root's charset, or the page's reference to it would not
    // match.
    QTest::newRow("8-bit location in the page's windows-1251")
        << Mime(Related(), "b",
                {Page("Content-Type: text/html; charset=windows-1251\nContent-Location: file:///C:/X/" + kCp1251Intro +
                      ".htm"),
                 {"Content-Type: image/png\nContent-Location: file:///C:/X/" + kCp1251Intro + ".files/a.png", "png"}})
        << 0 << QByteArray("windows-1251")
        << QStringList{"file:///C:/X/Введение.htm", "file:///C:/X/Введение.files/a.png"} << false;
    // The same word in other bytes. Reading locations as windows-1251 whatever the page says would
    // pass the row above and fail here.
    QTest::newRow("8-bit location in the page's KOI8-R")
        << Mime(
               Related(), "b",
               {Page("Content-Type: text/html; charset=koi8-r\nContent-Location: file:///C:/X/" + kKoi8Intro + ".htm")})
        << 0 << QByteArray("koi8-r") << QStringList{"file:///C:/X/Введение.htm"} << false;
    // An encoded word names its own charset, and that one wins over the page's: the picture's
    // location is Big5 although the page is UTF-8.
    QTest::newRow("encoded words in locations (UTF-8, Big5)")
        << Mime(Related(), "b",
                {Page("Content-Type: text/html; charset=utf-8\n"
                      "Content-Location: =?utf-8?B?ZmlsZTovLy9DOi9YL9CS0LLQtdC00LXQvdC40LUuaHRt?="),
                 {"Content-Type: image/png\nContent-Location: =?big5?Q?file:///C:/X/=A4=A4.png?=", "png"}})
        << 0 << QByteArray("utf-8") << QStringList{"file:///C:/X/Введение.htm", "file:///C:/X/中.png"} << false;
    QTest::newRow("location folded onto a line of its own")
        << Mime(Related(), "b",
                {Page("Content-Type: text/html; charset=utf-8\nContent-Location:\n  https://e.org/long/"
                      "page.html")})
        << 0 << QByteArray("utf-8") << QStringList{"https://e.org/long/page.html"} << false;
    // The page takes the archive's base. The picture has a Content-Base of its own, which wins
    // over the top one.
    QTest::newRow("relative locations under Content-Base")
        << Mime("Content-Base: http://e.org/dir/\n" + Related(), "b",
                {Page("Content-Type: text/html; charset=utf-8\nContent-Location: page.htm"),
                 {"Content-Type: image/png\nContent-Base: http://cdn.org/\nContent-Location: a.png", "png"}})
        << 0 << QByteArray("utf-8") << QStringList{"http://e.org/dir/page.htm", "http://cdn.org/a.png"} << false;
}

void AddDamageQuirks()
{
    const MimePart &png = kPng;
    // A delimiter line here is "--=b.Words=--", which looks like a closing one if only its last
    // two dashes are examined. The real closing line has two more. This is sound input, so no
    // repair may be reported.
    QTest::newRow("boundary that itself ends in \"--\"")
        << Mime("Content-Type: multipart/related; boundary=\"=b.Words=--\"", "=b.Words=--",
                {Page("Content-Type: text/html; charset=utf-8\nContent-Location: d.html"),
                 {"Content-Type: image/png\nContent-Location: i.png", "png"}})
        << 0 << QByteArray("utf-8") << QStringList{"d.html", "i.png"} << false;
    // The last part runs to the end of the file and is still kept, but the missing end is noted as
    // a repair. The empty first location belongs to the page, which gives none.
    QTest::newRow("no closing boundary") << Mime(Related(), "b", {Page("Content-Type: text/html; charset=utf-8"), png},
                                                 false)
                                         << 0 << QByteArray("utf-8") << QStringList{"", "file:///C:/X/a.png"} << true;
    // The line "lines?=" starts at the margin, so it is neither a continuation nor a field. The
    // Content-Type with the boundary comes after it and must still be found, or the archive would
    // have no parts.
    QTest::newRow("header fold that lost its indent")
        << Mime("From: <Saved>\nX-Title: =?utf-8?Q?on two\nlines?=\nContent-Type: multipart/related;\n"
                "\tboundary=\"b\"",
                "b", {Page("Content-Type: text/html; charset=utf-8"), png})
        << 0 << QByteArray("utf-8") << QStringList{"", "file:///C:/X/a.png"} << true;
    // No boundary is declared, so it has to be taken from the delimiter lines in the body. A
    // declared boundary that never occurs is another case and is refused: see "boundary nowhere".
    QTest::newRow("multipart without its boundary")
        << Mime("Content-Type: multipart/related;\n    type=\"text/html\";", "----Sniffed--x----",
                {Page("Content-Type: text/html; charset=utf-8"), png})
        << 0 << QByteArray("utf-8") << QStringList{"", "file:///C:/X/a.png"} << true;
    // The replacement hits just the first delimiter, since the later ones follow a body and a
    // single line end, not a blank line. With its dashes no longer at the start of a line, the
    // page would be lost as preamble if nothing were repaired.
    QTest::newRow("junk before the first delimiter")
        << Mime(Related(), "b", {Page("Content-Type: text/html; charset=utf-8"), png})
               .replace("\r\n\r\n--b", "\r\n\r\nJunk--b")
        << 0 << QByteArray("utf-8") << QStringList{"", "file:///C:/X/a.png"} << true;
    QTest::newRow("byte-order mark and blank lines before the header")
        << "\xEF\xBB\xBF\r\n\r\n" + Mime(Related(), "b", {Page("Content-Type: text/html; charset=utf-8")}) << 0
        << QByteArray("utf-8") << QStringList{""} << true;
    // Bare LF is accepted as it is and does not count as a repair.
    QTest::newRow("LF line ends only") << Mime(Related(), "b", {Page("Content-Type: text/html; charset=utf-8"), png},
                                               true, "\n")
                                       << 0 << QByteArray("utf-8") << QStringList{"", "file:///C:/X/a.png"} << false;
}

// Archives that would cost the parser far more than their size: a page
// whose header has `lines` lines, each with `semicolons` parameters, in
// `parts` such parts.
QByteArray CostlyHeaders(int parts, int lines, int semicolons, bool folded = false)
{
    // Unfolded, the parameters go once onto the last header line, which is Content-Type itself
    // when `lines` is 1. Folded, each continuation line carries them and they all belong to the
    // one Content-Type field. CostlyHeaders(1, 300, 1, true) thus has 299 parameters in a field
    // though no line has more than one.
    QList<MimePart> list;
    QByteArray parameters;
    for (int i = 0; i < semicolons; ++i)
        parameters += "; p" + QByteArray::number(i) + "=v";
    for (int part = 0; part < parts; ++part) {
        QByteArray header = "Content-Type: text/html";
        // Counting starts at 1 because Content-Type is already the first line, so `lines` is the
        // exact length of the part's header. The rows at the bound depend on that.
        for (int line = 1; line < lines; ++line)
            header += (folded ? "\n\tx" : "\nX-Line: ") + QByteArray::number(line) + (folded ? parameters : "");
        if (!folded)
            header += parameters;
        list << Page(header, "<p>page " + QByteArray::number(part) + "</p>");
    }
    return Mime(Related(), "b", list);
}

// A page inside `depth` multiparts, the archive's own included.
QByteArray Nested(int depth)
{
    // The top header is the first level and the loop adds depth - 1 more. Nested(2) opens b0, then
    // b1 inside it, puts the page in b1, and closes b1 before b0.
    QByteArray out = "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"b0\"\n\n";
    for (int i = 1; i < depth; ++i)
        out += "--b" + QByteArray::number(i - 1) + "\nContent-Type: multipart/related; boundary=\"b" +
               QByteArray::number(i) + "\"\n\n";
    out += "--b" + QByteArray::number(depth - 1) + "\nContent-Type: text/html\n\n<p>deep</p>\n";
    // Innermost first: a multipart closed before the ones inside it would end them too.
    for (int i = depth - 1; i >= 0; --i)
        out += "--b" + QByteArray::number(i) + "--\n";
    return out;
}

// A file of the kind `make` names at `path`.
void MakeBadFile(const QString &make, const QString &path)
{
    // A kind without a branch, such as "missing", leaves nothing at the path. A failed QVERIFY
    // leaves only this function, so the caller has to ask QTest::currentTestFailed() before it
    // goes on.
    const QByteArray name = QFile::encodeName(path);
    QFile file(path);
    if (make == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (make == "fifo") {
        QVERIFY(::mkfifo(name, 0600) == 0);
    } else if (make == "loop") {
        // The link's target is its own path, so opening it fails with too many links rather than
        // with "no such file".
        QVERIFY(::symlink(name, name) == 0);
    } else if (make == "dangling") {
        // The target is never created, so opening the link fails as a missing file does.
        QVERIFY(::symlink(name + ".gone", name) == 0);
    } else if (make == "chmod") {
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
        file.close();
        // The permissions go last, once the byte is written and the file closed.
        QVERIFY(::chmod(name, 0) == 0);
    } else if (make == "empty") {
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (make == "huge") {
        // One byte over the limit, the smallest size that must be refused. Resizing writes no
        // data, so the test does not fill the disk.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxArchiveBytes + 1)); // sparse
    }
    file.close();
}

// The archive whose headers were rebuilt: the page and its parts as it names them.
void CheckRebuiltPage(const MhtArchive &archive)
{
    // The page had lost its header, so what is checked here comes from its content: the type, the
    // charset from a <meta> that is itself quoted-printable, and the encoding, without which the
    // word would still stand as "=C2=E2" and so on.
    QCOMPARE(archive.parts.size(), size_t(3));
    QCOMPARE(archive.root, 0);
    const MhtPart &page = archive.parts[0];
    QCOMPARE(page.mimeType, QByteArray("text/html"));
    QCOMPARE(page.charset, QByteArray("windows-1251"));
    QVERIFY(page.data.Decoded().contains("<p>" + kCp1251Intro + "</p>"));
    QVERIFY(!archive.repairs.isEmpty());
    // The page's picture and style sheet, as it names them, are found.
    const PartIndex index(archive);
    // Dropping the last segment of the root's path leaves its folder, and the relative name from
    // the page is put under that, as an engine resolves it. The page has no location of its own,
    // so the index must place it beside the folder page.files for this to work.
    QCOMPARE(index.FindByServePath(index.RootServePath().section('/', 0, -2) + "/page.files/a.png"), 1);
    QCOMPARE(index.FindByServePath(index.RootServePath().section('/', 0, -2) + "/page.files/s.css"), 2);
}

// A page in quoted-printable with a picture and a style sheet.
QByteArray QuotedPrintablePageArchive()
{
    // The soft line break falls inside the word, so a decoder that kept line ends would split it.
    // The spaces after the style sheet take the file past 4 KB, the length that matters in
    // headersCutAway.
    return Mime(
        Related(), "b",
        {Page("Content-Type: text/html; charset=windows-1251\nContent-Transfer-Encoding: quoted-printable",
              "<html><head><meta http-equiv=3DContent-Type content=3D\"text/html; charset=3Dwindows-1251\">\n"
              "<link rel=3DStylesheet href=3D\"page.files/s.css\"></head>\n<body><p>=C2=E2=E5=E4=E5=ED=\n"
              "=E8=E5</p><img src=3D\"page.files/a.png\"></body></html>"),
         {"Content-Type: image/png\nContent-Location: file:///C:/X/page.files/a.png", "png"},
         {"Content-Type: text/css\nContent-Location: file:///C:/X/page.files/s.css", "p{}" + QByteArray(5000, ' ')}});
}

} // namespace

// The tests write bytes or a file, pass them to ParseArchive, LoadArchiveFile or
// ParseArchiveDescriptor, and look either at the parts or at the error. For errors both the kind
// and words of DescribeArchiveError's text are checked, because that text is what the reader gets
// to see. A function ending in _data supplies the rows for the test of the same name.
class ArchiveTest : public QObject {
    Q_OBJECT
private slots:
    void quirks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("root");
        QTest::addColumn<QByteArray>("charset");    // of the root as served
        QTest::addColumn<QStringList>("locations"); // of every part; empty: not checked
        QTest::addColumn<bool>("repaired");

        // The helpers add rows to the table QtTest is filling at the moment, so the columns must
        // exist before they are called.
        AddRootQuirks();
        AddCharsetQuirks();
        AddLocationQuirks();
        AddDamageQuirks();
    }
    void quirks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, root);
        QFETCH(QByteArray, charset);
        QFETCH(QStringList, locations);
        QFETCH(bool, repaired);
        const ParseResult result = ParseArchive(bytes);
        // The reason is put into the failure message, since a bare "false" would not tell which
        // habit was refused.
        if (!result)
            QFAIL(qPrintable(DescribeArchiveError("x.mht", result.error())));
        const MhtArchive &archive = result.value();
        QCOMPARE(archive.root, root);
        QCOMPARE(archive.parts[size_t(root)].charset, charset);
        // A list holding one empty string is not empty: it asserts that there is a single part and
        // that it has no location.
        if (!locations.isEmpty()) {
            QStringList actual;
            for (const MhtPart &part : archive.parts)
                actual << part.location;
            QCOMPARE(actual, locations);
        }
        // Checked both ways: damage must be reported, and an unusual but sound archive must not be
        // called repaired.
        QCOMPARE(!archive.repairs.isEmpty(), repaired);
    }

    void contentIsDecoded()
    {
        // One part for each of three encodings. The quoted-printable body ends in a soft line
        // break, so "soft" joins the line before it. The base64 is broken over two lines, and the
        // break must be skipped.
        const QByteArray bytes =
            Mime(Related(), "b",
                 {Page("Content-Type: text/html; charset=windows-1251\nContent-Transfer-Encoding: quoted-printable",
                       "<p>=C2=E2=E5=E4=E5=ED=E8=E5</p>=\nsoft"),
                  {"Content-Type: image/png\nContent-Transfer-Encoding: base64", "aVZCT1J3\nMEtHZ289"},
                  {"Content-Type: text/css\nContent-Transfer-Encoding: 8bit", "p { content: \"\xAB\" }"}});
        const MhtArchive archive = ParseArchive(bytes).value();
        // Decoding undoes the transfer encoding and no more: the text stays in windows-1251 bytes
        // and is not turned into UTF-8.
        QCOMPARE(archive.parts[0].data.Decoded(), "<p>" + kCp1251Intro + "</p>soft");
        // The result looks like base64 itself, so decoding twice would show up here.
        QCOMPARE(archive.parts[1].data.Decoded(), QByteArray("iVBORw0KGgo="));
        // A lone 0xAB is not valid UTF-8 and has to come through untouched.
        QCOMPARE(archive.parts[2].data.Decoded(), QByteArray("p { content: \"\xAB\" }"));
    }

    // Parts are decoded when they are asked for; what they give is what
    // decoding them all at once gives, damaged ones included.
    void decodedWhenAskedFor_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const MimePart page = Page("Content-Type: text/html; charset=utf-8");
        // These damaged rows have no expected text of their own. Whatever GMime makes of them is
        // taken as right, and our decoding on request has to agree.
        QTest::newRow("base64 with stray bytes and lines")
            << Mime(Related(), "b",
                    {page, {"Content-Type: image/png\nContent-Transfer-Encoding: base64", "aVZC!T1J3\n\n*MEtHZ289=="}});
        // Seven characters are one full group of four and three of the next, and then the file
        // ends without a closing delimiter.
        QTest::newRow("cut short inside a base64 quantum") << Mime(
            Related(), "b", {page, {"Content-Type: image/png\nContent-Transfer-Encoding: base64", "aVZCT1J"}}, false);
        // "=ZZ" is not a hexadecimal escape and "=4" ends after one digit. The "=3D" and the soft
        // break before them are sound.
        QTest::newRow("quoted-printable, broken escapes")
            << Mime(Related(), "b",
                    {page, {"Content-Type: text/css\nContent-Transfer-Encoding: quoted-printable", "a=3Db=\nc=ZZ=4"}});
        QTest::newRow("uuencoded") << Mime(
            Related(), "b",
            {page,
             {"Content-Type: image/gif\nContent-Transfer-Encoding: x-uuencode", "begin 644 a.gif\n#1TE&\n`\nend"}});
        // The row that needs the repair in DecodedByGMime: blank lines stand before the header and
        // the boundary is not declared.
        QTest::newRow("top header repaired: blank lines, no boundary")
            << "\r\n\r\n" + Mime("MIME-Version: 1.0\nContent-Type: multipart/related", "b",
                                 {page, {"Content-Type: image/png\nContent-Transfer-Encoding: base64", "aVZCT1J3"}});
        QFile manifest(CorpusDir() + "/MANIFEST.tsv");
        // The rows above are already in the table, so the test still runs on them.
        if (!manifest.open(QIODevice::ReadOnly))
            return; // the corpus suite says that it is absent
        // The first line holds the column names. In the lines after it, the text before the first
        // tab is the file's name.
        manifest.readLine();
        while (!manifest.atEnd()) {
            const QString name = QString::fromUtf8(manifest.readLine().split('\t').value(0));
            QFile file(CorpusDir() + "/" + name);
            if (file.open(QIODevice::ReadOnly))
                QTest::newRow(qPrintable("corpus " + name)) << file.readAll();
        }
    }
    void decodedWhenAskedFor()
    {
        QFETCH(QByteArray, bytes);
        const ParseResult result = ParseArchive(bytes);
        // A corpus file may be one we refuse, and then there are no parts to compare. This skips
        // the one row, not the test.
        if (!result.has_value())
            QSKIP("not an archive we show");
        ComparePartsWithGMime(result.value(), bytes);
    }

    // A big archive is not held in memory: its parts are read again from the
    // file, which it keeps open. A file cut short afterwards gives what it
    // still holds; one put in its place does not change what was parsed.
    void bigArchiveReadFromItsFile()
    {
        QList<MimePart> parts{Page("Content-Type: text/html; charset=utf-8")};
        // Base64 makes four bytes of three, so a picture of a quarter of the limit takes about a
        // third of it in the file. Three of them come to about the limit, and the page and headers
        // take the file over it.
        for (int i = 0; i < 3; ++i) {
            QByteArray picture(kKeptArchiveBytes / 4, Qt::Uninitialized);
            // Picture i starts with byte i and goes up by 7 modulo 251, so the three differ and a
            // part read from the wrong place is noticed.
            for (qsizetype at = 0; at < picture.size(); ++at)
                picture[at] = char((at * 7 + i) % 251);
            parts.append(MimePart{"Content-Type: image/png\nContent-Transfer-Encoding: base64",
                                  picture.toBase64(QByteArray::Base64Encoding)});
        }
        parts.append(MimePart{"Content-Type: text/plain\nContent-Transfer-Encoding: quoted-printable", "a=3Db=\nc"});
        const QByteArray bytes = Mime(Related(), "b", parts);
        // The rest of the test means nothing below this size, so a change of the constant that
        // breaks the sum above must fail here.
        QVERIFY(bytes.size() > kKeptArchiveBytes);
        QTemporaryDir dir;
        const QString path = dir.path() + "/big.mht";
        QVERIFY(WriteBytes(path, bytes));
        const ParseResult result = LoadArchiveFile(path);
        QVERIFY(result.has_value());
        const MhtArchive &archive = result.value();
        // The three pictures alone are three quarters of kKeptArchiveBytes, so a total this small
        // shows that they were left in the file. The page is kept, but it is short.
        QVERIFY(archive.HeldBytes() < 4096);
        ComparePartsWithGMime(archive, bytes);
        const QList<QByteArray> expected = DecodedByGMime(bytes);

        // Another file put in its place: the parts are those parsed.
        const int parsedFile = ::open(QFile::encodeName(path), O_WRONLY | O_CLOEXEC);
        // Opened before the rename, so this descriptor goes on meaning the parsed file once the
        // path names another.
        QVERIFY(parsedFile >= 0);
        QVERIFY(WriteBytes(dir.path() + "/other.mht", "other") &&
                ::rename(QFile::encodeName(dir.path() + "/other.mht"), QFile::encodeName(path)) == 0);
        // The path now leads to a file of five bytes. Reading by path would fail the comparison;
        // reading through the descriptor the archive holds still reaches the old file.
        const QByteArray last = archive.parts[3].data.Decoded();
        QCOMPARE(last, expected[3]);
        // The parsed file cut short inside the last picture.
        QVERIFY(::ftruncate(parsedFile, bytes.indexOf(expected[3].left(63).toBase64()) + 100) == 0);
        ::close(parsedFile);
        QVERIFY(archive.parts[3].data.Decoded().size() < 100);
        // This part lay wholly past the new end. It gives no bytes, and the caller sees no other
        // sign of it.
        QCOMPARE(archive.parts[4].data.Decoded(), QByteArray());
    }

    void genericTypesAreGuessed_data()
    {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("served");
        QTest::newRow("style sheet as octet-stream")
            << QByteArray("application/octet-stream") << QByteArray("file:///C:/X/s.css") << QByteArray("p{}")
            << QByteArray("text/css");
        // The suffix is looked for without the query: "s.css?v=2" counts as a .css name.
        QTest::newRow("style sheet as text/plain") << QByteArray("text/plain") << QByteArray("http://e.org/s.css?v=2")
                                                   << QByteArray("p{}") << QByteArray("text/css");
        QTest::newRow("frame without a type") << QByteArray() << QByteArray("file:///C:/X/frame.htm")
                                              << QByteArray("<html></html>") << QByteArray("text/html");
        // "cid:x" has no suffix to go by, so the type has to come from the content, and the <svg>
        // after the XML declaration decides it.
        QTest::newRow("drawing without a name")
            << QByteArray("application/octet-stream") << QByteArray("cid:x")
            << QByteArray("<?xml version=\"1.0\"?><svg></svg>") << QByteArray("image/svg+xml");
        // The name says PNG, but a declared type that is specific wins over the name. Guessing is
        // for the generic types and for none at all.
        QTest::newRow("declared types stay") << QByteArray("image/gif") << QByteArray("file:///C:/X/a.png")
                                             << QByteArray("GIF89a") << QByteArray("image/gif");
    }
    void genericTypesAreGuessed()
    {
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, location);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, served);
        // The line end goes in only together with the type. An empty first line would end the
        // header and push the location into the body.
        const QByteArray typeLine = declared.isEmpty() ? QByteArray() : "Content-Type: " + declared + "\n";
        const QByteArray bytes =
            Mime(Related(), "b",
                 {Page("Content-Type: text/html; charset=utf-8"), {typeLine + "Content-Location: " + location, body}});
        // Part 0 is a plain page, there so that the archive parses. The guess is looked at in part
        // 1.
        QCOMPARE(ParseArchive(bytes).value().parts[1].mimeType, served);
    }

    void damagedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("empty") << QByteArray() << int(ArchiveError::Empty) << "пуст";
        QTest::newRow("blank") << QByteArray("\r\n \r\n") << int(ArchiveError::Empty) << "пуст";
        QTest::newRow("garbage") << QByteArray("\x01\x02 not mime at all \xff\xfe", 22)
                                 << int(ArchiveError::NotAnArchive) << "MIME";
        QTest::newRow("text without headers")
            << QByteArray("Hello world\n") << int(ArchiveError::NotAnArchive) << "MIME";
        // The archive is sound and has a part, but a style sheet alone is nothing to show.
        QTest::newRow("no page") << Mime(Related(), "b", {{"Content-Type: text/css", "p{}"}})
                                 << int(ArchiveError::NoPage) << "ни одна";
        // The header promises "xyz" and the body uses "other". The declared boundary is not
        // replaced by the one found, and the message names it.
        QTest::newRow("boundary nowhere") << QByteArray("Content-Type: multipart/related; boundary=\"xyz\"\r\n\r\n"
                                                        "--other\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n")
                                          << int(ArchiveError::NoParts) << "«xyz»";
        // The length is given because a literal without it would end at the first NUL. The
        // boundary is taken up to the NUL, so the message names «B».
        QTest::newRow("NUL in a quoted boundary")
            << QByteArray("Content-Type: multipart/related; boundary=\"B\0C\"\r\n\r\n--B\0C\r\n"
                          "Content-Type: text/html\r\n\r\n<p>x</p>\r\n--B\0C--\r\n",
                          88)
            << int(ArchiveError::NoParts) << "«B»";
        // The part is found and is a page, but it ends before any body. It is refused with a
        // reason, where an engine would show a blank page.
        QTest::newRow("cut short in the page's head")
            << Mime(Related(), "b",
                    {Page("Content-Type: text/html", "<!DOCTYPE html><html><head><meta charset=utf-8>")}, false)
            << int(ArchiveError::EmptyPage) << "обрывается";
        // The loop runs to the limit inclusive, which makes one delimiter line more than allowed.
        QByteArray many = "Content-Type: multipart/related; boundary=\"b\"\n\n";
        for (qint64 i = 0; i <= kMaxDelimiterLines; ++i)
            many += "--b\n";
        QTest::newRow("more parts than allowed") << many << int(ArchiveError::TooManyParts) << "слишком много";
    }
    void damagedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, says);
        const ParseResult result = ParseArchive(bytes);
        // Must come before error(), which has a value only when the parse failed.
        QVERIFY(!result.has_value());
        const ArchiveError &error = result.error();
        QCOMPARE(int(error.kind), kind);
        const QString text = DescribeArchiveError("/c/Data/Стр.mht", error);
        QVERIFY2(text.contains(says), qPrintable(text));
    }

    // What the parser would keep or compare is bounded before it sees the
    // bytes; past a bound our page names it, up to it the archive is shown.
    void costBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind"); // -1: shown
        QTest::addColumn<QStringList>("says");
        // The texts say "at least" a number, then the bound. The rows check the bound itself and,
        // where the input makes it certain, the number reached.
        const QStringList field{"параметров в одном поле заголовка — не меньше", "допускается не более 256."};
        const QStringList lines{"строк в заголовке одной части — не меньше 2001,", "допускается не более 2000."};
        QTest::newRow("100,000 parameters in one field")
            << CostlyHeaders(1, 1, 100000) << int(ArchiveError::TooComplex) << field;
        // 299 continuation lines with one parameter each make one field of 299, over the 256
        // allowed. Counting per line would let it through.
        QTest::newRow("parameters on folded lines of one field")
            << CostlyHeaders(1, 300, 1, true) << int(ArchiveError::TooComplex) << field;
        QTest::newRow("256 parameters in one field")
            << CostlyHeaders(1, 1, kMaxParametersInField) << -1 << QStringList();
        // 400 parts with 251 parameters each give 100,400. No field passes its own bound of 256,
        // so only the sum over the archive can catch it.
        QTest::newRow("100,000 parameters over many parts")
            << CostlyHeaders(400, 1, 251) << int(ArchiveError::TooComplex)
            << QStringList{"параметров в заголовках всех частей — не меньше", "допускается не более 100000."};
        QTest::newRow("a header of 2,001 lines")
            << CostlyHeaders(1, kMaxLinesInHeader + 1, 0) << int(ArchiveError::TooComplex) << lines;
        QTest::newRow("a header of 2,000 lines") << CostlyHeaders(1, kMaxLinesInHeader, 0) << -1 << QStringList();
        // 51 headers of 1,990 lines are 101,490 in all, while each stays under 2,000.
        QTest::newRow("100,000 header lines over many parts")
            << CostlyHeaders(51, 1990, 0) << int(ArchiveError::TooComplex)
            << QStringList{"строк в заголовках всех частей — не меньше 100001,", "допускается не более 100000."};
        // 5,242,880 bytes against 4,194,304 allowed. The header has just two lines and no
        // parameters, so the counts of those would not stop it.
        QTest::newRow("5 MB in one header line")
            << Mime(Related(), "b", {Page("Content-Type: text/html\nContent-Location: " + QByteArray(5 << 20, 'a'))})
            << int(ArchiveError::TooComplex)
            << QStringList{"байт в заголовках всех частей — не меньше", "допускается не более 4194304."};
        QTest::newRow("20,001 parts") << CostlyHeaders(int(kMaxParts) + 1, 1, 0) << int(ArchiveError::TooComplex)
                                      << QStringList{"частей — не меньше 20001,", "допускается не более 20000."};
        QTest::newRow("20,000 parts") << CostlyHeaders(int(kMaxParts), 1, 0) << -1 << QStringList();
        // 15,000 parts, 45,000 lines and 75,000 parameters are each within their own bound.
        // Together they would cost the parser more than 64 MB, and that estimate is what refuses
        // them.
        QTest::newRow("every bound nearly reached at once")
            << CostlyHeaders(15000, 3, 5) << int(ArchiveError::TooComplex)
            << QStringList{"мегабайт памяти на разбор заголовков всех частей — не меньше", "допускается не более 64."};
        QTest::newRow("nested 33 deep") << Nested(kMaxNesting + 1) << int(ArchiveError::TooDeep)
                                        << QStringList{"вложены друг в друга слишком глубоко (не меньше 33 уровней"};
        QTest::newRow("nested 20,000 deep")
            << Nested(20000) << int(ArchiveError::TooDeep) << QStringList{"слишком глубоко"};
        // With the row for kMaxNesting + 1 this fixes the bound on both sides: 32 levels are
        // shown, 33 are not.
        QTest::newRow("nested 32 deep") << Nested(kMaxNesting) << -1 << QStringList();
    }
    void costBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QStringList, says);
        const ParseResult result = ParseArchive(bytes);
        if (kind < 0) {
            // The message may be worked out even when the check holds, and a successful result has
            // no error to describe, hence the condition.
            QVERIFY2(result, result ? "" : qPrintable(DescribeArchiveError("/c/Data/Стр.mht", result.error())));
            // Being accepted is not enough: the root must also still give its text at the bound.
            QVERIFY(result.value().parts[size_t(result.value().root)].data.Decoded().contains("<p>"));
            return;
        }
        QVERIFY(!result);
        QCOMPARE(int(result.error().kind), kind);
        const QString text = DescribeArchiveError("/c/Data/Стр.mht", result.error());
        for (const QString &part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
    }

    // A parse past its bound is abandoned and our page calls the archive
    // damaged; the bound grows with the size.
    void parseBound()
    {
        const QByteArray sound = Mime(Related(), "b", {Page("Content-Type: text/html")});
        QVERIFY(ParseArchive(sound));
        // The second argument is the time allowed in milliseconds. With none, the bytes that have
        // just parsed are given up, so the time alone decides.
        const ParseResult late = ParseArchive(sound, 0);
        QVERIFY(!late);
        QCOMPARE(late.error().kind, ArchiveError::TooSlow);
        const QString text = DescribeArchiveError("/c/Data/Стр.mht", late.error());
        QVERIFY2(text.contains("повреждён") && text.contains("0.0 с"), qPrintable(text));
        QCOMPARE(ParseBoundMs(0), kParseBaseMs);
        // The largest archive allowed counts as 512 megabytes here. A new size limit changes this
        // number as well.
        QCOMPARE(ParseBoundMs(kMaxArchiveBytes), kParseBaseMs + 512 * kParseMsPerMegabyte);
    }

    // The scans before the parse give way to the clock too: an archive whose
    // body is all dashed lines takes seconds to scan, and Exit or the bound
    // must not wait for that. Each archive here goes past a bound late, after
    // such a body; with the time over, the parse says so instead.
    void scansGiveWay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        const MimePart page = Page("Content-Type: text/html");
        // About a million lines of a single dash, 2 MB in all. They are not delimiters, but the
        // scan has to look at each of them before it reaches the part that breaks a bound.
        const MimePart dashed{"Content-Type: application/octet-stream", QByteArray("-\n").repeated(1 << 20)};
        QTest::newRow("too many lines that may start a part")
            << Mime(Related(), "b", {page, dashed, {"Content-Type: text/plain", QByteArray("--x\n").repeated(100001)}})
            << int(ArchiveError::TooManyParts);
        // The loop includes the limit, so the field has 257 parameters, one too many.
        QByteArray parameters = "Content-Type: text/plain";
        for (int i = 0; i <= kMaxParametersInField; ++i)
            parameters += "; p" + QByteArray::number(i) + "=v";
        QTest::newRow("too many parameters")
            << Mime(Related(), "b", {page, dashed, {parameters, "x"}}) << int(ArchiveError::TooComplex);
    }
    void scansGiveWay()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        // With the usual time the bound is reached and named. This shows that the TooSlow below
        // comes from the clock and not from the archive.
        const ParseResult timely = ParseArchive(bytes);
        QVERIFY(!timely);
        QCOMPARE(int(timely.error().kind), kind);
        const ParseResult late = ParseArchive(bytes, 0);
        QVERIFY(!late);
        QCOMPARE(late.error().kind, ArchiveError::TooSlow);
        const ParseClock over(0);
        QVERIFY(!CheckArchiveLimits(bytes, &over));
    }

    // When the program ends, a parse under way ends too, wherever it is; one
    // started afterwards runs as usual.
    void abandonedParse()
    {
        // A pipe lets the test hold a parse in the middle. Ten bytes go in and the write end stays
        // open, so the parser waits for more while AbandonParses() is called.
        const QByteArray bytes = Mime(Related(), "b", {Page("Content-Type: text/html")});
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        QCOMPARE(::write(ends[1], bytes.constData(), 10), 10);
        // The async policy gives the parse a thread of its own. A deferred one would not start
        // before get(), and the wait below would run out.
        auto parse = std::async(std::launch::async, [fd = ends[0]] { return ParseArchiveDescriptor(fd); });
        // The parse has begun once it has read what was written.
        QTRY_VERIFY([&] {
            // Starts at -1 so that a value the call did not fill in is not taken for an empty
            // pipe.
            int waiting = -1;
            return ::ioctl(ends[0], FIONREAD, &waiting) == 0 && waiting == 0;
        }());
        AbandonParses();
        // The rest is written and the write end closed after the call, so a parser waiting in
        // read() gets data and then the end, and get() can return. By then the whole archive has
        // arrived, so only the call explains the failure below.
        QCOMPARE(::write(ends[1], bytes.constData() + 10, size_t(bytes.size() - 10)), bytes.size() - 10);
        ::close(ends[1]);
        // The parse is waited for before the read end is closed, because its thread still reads
        // from that descriptor.
        const ParseResult result = parse.get();
        ::close(ends[0]);
        QVERIFY(!result);
        QCOMPARE(result.error().kind, ArchiveError::Abandoned);
        // The call ends the parses under way and leaves no lasting mark.
        QVERIFY(ParseArchive(bytes));
    }

    void fileErrors_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << "missing" << int(ArchiveError::Missing) << "отсутствует";
        QTest::newRow("folder") << "folder" << int(ArchiveError::NotAFile) << "папка";
        QTest::newRow("pipe") << "fifo" << int(ArchiveError::NotAFile) << "особый файл";
        // Unlike a dangling link, which is told as a missing file, this one exists but cannot be
        // followed.
        QTest::newRow("link to itself") << "loop" << int(ArchiveError::Unreadable) << "ссылка";
        QTest::newRow("dangling link") << "dangling" << int(ArchiveError::Missing) << "отсутствует";
        QTest::newRow("no read permission") << "chmod" << int(ArchiveError::Unreadable) << "нет прав";
        QTest::newRow("empty file") << "empty" << int(ArchiveError::Empty) << "пуст";
        QTest::newRow("over the size limit") << "huge" << int(ArchiveError::TooLarge) << "слишком велик";
    }
    void fileErrors()
    {
        QFETCH(QString, make);
        QFETCH(int, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.path() + "/Стр.mht";
        if (make == "chmod" && ::geteuid() == 0)
            QSKIP("root reads files whatever their permissions; readError covers the refusal");
        MakeBadFile(make, path);
        // MakeBadFile's own checks return to this point. Without the test a file that was not made
        // would be judged as if it had been.
        if (QTest::currentTestFailed())
            return;
        const ParseResult result = LoadArchiveFile(path);
        QVERIFY(!result.has_value());
        QCOMPARE(int(result.error().kind), kind);
        const QString text = DescribeArchiveError(path, result.error());
        QVERIFY2(text.contains(says), qPrintable(text));
    }

    // A descriptor that refuses to be read stands for a disk that fails.
    void readError()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.mht";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Mime(Related(), "b", {Page("Content-Type: text/html")}));
        file.close();
        // The file itself is sound, but a descriptor opened for writing alone makes read() fail.
        // This works for root too, unlike the permissions row of fileErrors.
        const int fd = ::open(QFile::encodeName(path), O_WRONLY);
        QVERIFY(fd >= 0);
        const ParseResult result = ParseArchiveDescriptor(fd);
        ::close(fd);
        QVERIFY(!result.has_value());
        QCOMPARE(result.error().kind, ArchiveError::Unreadable);
        QVERIFY(DescribeArchiveError(path, result.error()).contains("не удалось прочитать"));
    }

    // The top header and the page's own header cut away: the file starts with
    // the quoted-printable page, the other parts follow intact. Past the
    // parser's first 4 KB of headerless text it stops short, which was once
    // told as a disk error.
    void headersCutAway_data()
    {
        QTest::addColumn<QByteArray>("before"); // what comes before the page
        QTest::addColumn<int>("kind");          // -1: the page shows
        QTest::newRow("page first: the headers are rebuilt") << QByteArray() << -1;
        // One line before the page is enough to stop the rebuilding, which needs the file to start
        // with the page.
        QTest::newRow("text before the page: damaged, not unreadable")
            << QByteArray("Intro text\r\n") << int(ArchiveError::NotAnArchive);
    }
    void headersCutAway()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, kind);
        const QByteArray whole = QuotedPrintablePageArchive();
        // The first "<html>" is the start of the page's body, so the top header, the first
        // delimiter and the page's own header all go. The delimiters after the page remain.
        const QByteArray cut = before + whole.mid(whole.indexOf("<html>"));
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.mht";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(cut) == cut.size());
        file.close();

        const ParseResult result = LoadArchiveFile(path);
        if (kind >= 0) {
            QVERIFY(!result.has_value());
            const ArchiveError &error = result.error();
            QCOMPARE(int(error.kind), kind);
            const QString text = DescribeArchiveError(path, error);
            // The archive is to blame, so the text must call it damaged and say nothing of the
            // disk.
            QVERIFY2(text.contains("повреждён") && !text.contains("диска"), qPrintable(text));
            return;
        }
        if (!result)
            QFAIL(qPrintable(DescribeArchiveError(path, result.error())));
        CheckRebuiltPage(result.value());
        // The page starts where the file does: its first line is not lost.
        const ParseResult intact = ParseArchive(whole);
        QVERIFY(intact.has_value());
        // Compared with the page of the whole archive, which also shows that nothing was added or
        // lost at its end, where the first remaining delimiter follows.
        QCOMPARE(result.value().parts[0].data.Decoded(), intact.value().parts[0].data.Decoded());
    }

    void errorPageNamesTheFile()
    {
        // A file name may hold markup. It has to appear escaped, in quotes and without its folder,
        // and the last check makes sure that the raw form is nowhere else in the page.
        const QByteArray html = ErrorPageHtml("/c/Data/<b>Стр.mht", ArchiveError{ArchiveError::NoParts, "xyz"});
        const QString text = QString::fromUtf8(html);
        QVERIFY(text.contains("«&lt;b&gt;Стр.mht»"));
        QVERIFY(text.contains("«xyz»"));
        QVERIFY(!text.contains("<b>Стр"));
    }
};

// Nothing here opens a window, so the tests run without a display, unlike those built on
// ViewHarness.
QTEST_GUILESS_MAIN(ArchiveTest)
#include "test_archive.moc"
