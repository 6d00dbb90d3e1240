// Habits of the programs that save archives, beyond what the corpus holds,
// each in a small archive written here and opened in the real browser
// component: the text reads right, every picture shows, the style applies.
#include "browser/harness/fixtures.h"
#include "browser/harness/viewharness.h"
#include "browser/mimebuilder.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Eight letters, one byte each, written as escapes so that the encoding of this source file has no
// say in them. The same bytes serve as page text and as a folder name.
const QByteArray kCp1251Intro = "\xC2\xE2\xE5\xE4\xE5\xED\xE8\xE5"; // "Введение"
const QByteArray kKoi8Intro = "\xF7\xD7\xC5\xC4\xC5\xCE\xC9\xC5";   // "Введение"
// Big5 takes two bytes for a character: A4 A4 is the first and A4 E5 the second, so left(2) cuts
// out exactly one whole character for a file name.
const QByteArray kBig5Text = "\xA4\xA4\xA4\xE5";                    // "中文"

// The location goes into the header byte for byte, so a row can pass an encoded word, raw 8-bit
// bytes or backslashes. The body is base64 to agree with the transfer encoding declared above it.
MimePart Png(const QByteArray &location)
{
    return {"Content-Type: image/png\nContent-Transfer-Encoding: base64\nContent-Location: " + location,
            FixturePng().toBase64()};
}

// The colour is spelled just as getComputedStyle reports it, because habit() compares the strings.
// A row may pass another type to label the sheet wrongly.
MimePart Css(const QByteArray &location, const QByteArray &type = "text/css")
{
    return {"Content-Type: " + type + "\nContent-Location: " + location, "h1 { color: rgb(0, 128, 0); }"};
}

// The body lands inside the h1, whose colour tells whether the sheet applied. Bytes are joined
// without conversion, so they must already be in the charset that the part's header or the given
// head declares.
QByteArray Page(const QByteArray &head, const QByteArray &body)
{
    return "<!DOCTYPE html><html><head>" + head + "</head><body><h1>" + body + "</h1></body></html>";
}

// Every picture of every document of the page, and the heading's colour.
const char *kFacts = R"JS(
(function () {
  function documents(d, out) {
    out.push(d);
    for (const f of d.querySelectorAll('iframe, frame'))
      try { if (f.contentDocument) documents(f.contentDocument, out); } catch (e) {}
    return out;
  }
  const all = documents(document, []);
  let text = '', pictures = 0, shown = 0, color = '';
  for (const d of all) {
    if (d.body) text += d.body.innerText + '\n';
    for (const img of d.images) { ++pictures; if (img.naturalWidth > 0) ++shown; }
    const h1 = d.querySelector('h1');
    if (h1 && !color) color = getComputedStyle(h1).color;
  }
  return JSON.stringify({ text: text, pictures: pictures, shown: shown, color: color, documents: all.length });
})()
)JS";

} // namespace

// One view serves all rows of both tests, one page after another. Each row therefore writes its
// archive first and navigates to it before asking the view anything.
class ProducersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> view_;
    QTemporaryDir dir_;
    // Raised before use, so the first row gets Data/1.mht, the next Data/2.mht, and no row opens a
    // path that an earlier one has shown.
    int written_ = 0;

private slots:
    void initTestCase() { view_ = std::make_unique<ViewHarness>(); }
    // Members die in reverse order, which would remove dir_ while the view still lived; the reset
    // here ends the view first.
    void cleanupTestCase() { view_.reset(); }

    void habit_data()
    {
        // The values of each row below follow the order of these columns, and habit() fetches them
        // by these names.
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("text");  // to be read on the page
        QTest::addColumn<int>("pictures");  // shown, in all documents
        QTest::addColumn<bool>("styled");   // the heading takes the archive's style sheet
        QTest::addColumn<int>("documents"); // the page and its frames

        const QByteArray office = "file:///C:/8CB3C889/";
        // The page names the picture in raw Big5 bytes, the header spells the same two bytes as
        // =A4=A4 in an encoded word. The picture shows only if both decode to one name.
        QTest::newRow("Big5 page, location in a Big5 encoded word")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html; charset=big5\nContent-Location: " + office + "page.htm",
                      Page("", kBig5Text + "<img src=\"" + kBig5Text.left(2) + ".png\">")},
                     Png("=?big5?Q?file:///C:/8CB3C889/=A4=A4.png?=")})
            << "中文" << 1 << false << 1;
        // The folder name stands as raw windows-1251 bytes in the headers too, where no charset is
        // declared for it.
        QTest::newRow("windows-1251 page, resource folder named in 8-bit bytes")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html; charset=\"windows-1251\"\nContent-Location: " + office + kCp1251Intro +
                          ".htm",
                      Page("<link rel=stylesheet href=\"" + kCp1251Intro + ".files/s.css\">",
                           kCp1251Intro + "<img src=\"" + kCp1251Intro + ".files/image001.png\">")},
                     Png(office + kCp1251Intro + ".files/image001.png"),
                     Css(office + kCp1251Intro + ".files/s.css")})
            << "Введение" << 1 << true << 1;
        // Without the <meta> charset the bytes read wrongly: F7 D7 as windows-1251 gives "чЧ"
        // instead of "Вв", and the text check fails.
        QTest::newRow("KOI8-R page, charset only in <meta>")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html\nContent-Location: https://lib.example/",
                      Page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">", kKoi8Intro)}})
            << "Введение" << 0 << false << 1;
        // document.images lists only img elements, so a count of 1 needs the VML picture to reach
        // the page as exactly one img.
        QTest::newRow("pictures in VML only")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html; charset=utf-8\nContent-Location: " + office + "page.htm",
                      Page("", "VML<v:shape style='width:12pt;height:12pt'><v:imagedata src=\"page.files/image001.png\""
                               " o:title=\"\"/></v:shape>")},
                     Png(office + "page.files/image001.png")})
            << "VML" << 1 << false << 1;
        // The page says page_files, the parts say page.fld; only the file names s.css and
        // image001.png agree.
        QTest::newRow("resource folder named otherwise in the page")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html; charset=utf-8\nContent-Location: " + office + "page.htm",
                      Page("<link rel=stylesheet href=\"page_files/s.css\">",
                           "folder<img src=\"page_files/image001.png\">")},
                     Png(office + "page.fld/image001.png"),
                     Css(office + "page.fld/s.css")})
            << "folder" << 1 << true << 1;
        // Two img elements, one relative and one absolute, lead to a single part, hence 2
        // pictures. The sheet has a backslash in the page but forward slashes in its location.
        QTest::newRow("backslashes in references and locations")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html; charset=utf-8\nContent-Location: file:///C:\\8CB3C889\\page.htm",
                      Page("<link rel=stylesheet href=\"page.files\\s.css\">",
                           "slashes<img src=\"page.files\\image001.png\"><img "
                           "src=\"file:///C:\\8CB3C889\\page.files\\image001.png\">")},
                     Png("file:///C:\\8CB3C889\\page.files\\image001.png"),
                     Css(office + "page.files/s.css")})
            << "slashes" << 2 << true << 1;
        // Three documents are the frameset and its two frames, one referred to by full address and
        // one relatively. The picture is relative to left.htm, not to the frameset.
        QTest::newRow("frameset, frames saved as file: parts")
            << Mime(Related(), "b",
                    {{"Content-Type: text/html; charset=utf-8\nContent-Location: " + office + "frames.htm",
                      "<html><frameset cols=\"50%,50%\"><frame src=\"" + office +
                          "left.htm\"><frame src=\"right.htm\">"
                          "</frameset></html>"},
                     {"Content-Type: text/html; charset=utf-8\nContent-Location: " + office + "left.htm",
                      Page("", "left<img src=\"left.files/image001.png\">")},
                     {"Content-Type: text/html; charset=utf-8\nContent-Location: " + office + "right.htm",
                      Page("", "right")},
                     Png(office + "left.files/image001.png")})
            << "left" << 1 << false << 3;
        // The frame has no location, only a Content-ID, whose angle brackets the cid: reference
        // leaves out. The outer page is visited first, so its h1 decides the colour.
        QTest::newRow("style sheet labelled octet-stream, iframe by Content-ID")
            << Mime(Related("; type=\"text/html\""), "b",
                    {Css("https://e.example/s.css", "application/octet-stream"),
                     {"Content-Type: text/html\nContent-Location: https://e.example/",
                      Page("<link rel=stylesheet href=\"s.css\">", "outer<iframe src=\"cid:frame-1@saved\"></iframe>")},
                     {"Content-Type: text/html\nContent-ID: <frame-1@saved>", Page("", "inner")}})
            << "inner" << 0 << true << 2;
        // The page to open is the third part here, so taking the first part as the root would show
        // a picture.
        QTest::newRow("page last, LF only, no closing boundary")
            << Mime(Related(), "b",
                    {Png("https://e.example/p.png"),
                     Css("https://e.example/s.css"),
                     {"Content-Type: text/html; charset=utf-8\nContent-Location: https://e.example/",
                      Page("<link rel=stylesheet href=\"/s.css\">", "last<img src=\"p.png\">")}},
                    false, "\n")
            << "last" << 1 << true << 1;
    }
    void habit()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, text);
        QFETCH(int, pictures);
        QFETCH(bool, styled);
        QFETCH(int, documents);
        const QString path = dir_.path() + QStringLiteral("/Data/%1.mht").arg(++written_);
        QVERIFY(WriteFile(path, archive));
        QVERIFY(view_->Navigate(path));
        // Pictures may finish after the navigation, so the page is asked again until the count
        // fits or the wait runs out. With 0 expected, the first answer can already pass.
        QTRY_COMPARE(view_->EvaluateJson(kFacts)["shown"].toInt(), pictures);
        const QVariantMap facts = view_->EvaluateJson(kFacts);
        QVERIFY2(facts["text"].toString().contains(text), qPrintable(facts["text"].toString()));
        // Equal to the shown count awaited above, so a single broken picture beside the good ones
        // fails the row.
        QCOMPARE(facts["pictures"].toInt(), pictures);
        // Two truth values are compared, so a row without a sheet also fails if its heading turns
        // out green.
        QCOMPARE(facts["color"].toString() == "rgb(0, 128, 0)", styled);
        QCOMPARE(facts["documents"].toInt(), documents);
    }

    // Office pages link to the other pages of the course as the author's
    // files were named on their computer.
    void linksToOtherPages_data()
    {
        // None of these folders is created by the test. What each href shares with the saved
        // neighbour is the base name, and in the .htm row even the extension differs.
        QTest::addColumn<QByteArray>("href");
        QTest::newRow("file: URL with backslashes") << QByteArray("file:///C:\\Users\\Автор\\Курс\\Следующая.mht");
        QTest::newRow("drive path without file:") << QByteArray("C:\\Users\\Автор\\Курс\\Следующая.mht");
        QTest::newRow("the page as the office program saved it") << QByteArray("file:///C:/Users/Автор/Следующая.htm");
        QTest::newRow("relative, with backslashes") << QByteArray("..\\Курс\\Следующая.mht");
    }
    void linksToOtherPages()
    {
        QFETCH(QByteArray, href);
        const QString data = dir_.path() + "/Links";
        // The target lies beside the linking page, in the same folder, whatever folder the href
        // names.
        QVERIFY(WriteFile(data + "/Следующая.mht", FixtureArchive("Следующая")));
        QVERIFY(WriteFile(data + "/Первая.mht",
                          FixtureArchive("Первая", QString::fromUtf8("<a id=next href=\"" + href + "\">дальше</a>"))));
        QVERIFY(view_->Navigate(data + "/Первая.mht"));
        // The title is that of the target only after the link has led there, since the page just
        // opened carries another one.
        QVERIFY(view_->LoadUntil([&] { view_->Click("next", false); },
                                 [&] { return view_->View()->title() == "Следующая"; }));
    }
};

BROWSER_TEST_MAIN(ProducersTest)
#include "test_producers.moc"
