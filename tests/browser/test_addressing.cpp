// Two archives of one course that hold different parts under the same
// addresses, shown in turn in the real view: each page must show its own
// archive's parts however it was reached, although the engine keeps what it
// has fetched by address and one page process serves the whole course.
#include "browser/harness/fixtures.h"
#include "browser/harness/viewharness.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What tells one archive's parts from the other's: every picture of an
// archive is as wide as its `width`, and its style sheets use its colour.
struct Look {
    int width;
    QColor colour;
    QByteArray Css() const
    {
        return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).toLatin1();
    }
};
const Look kFirst{11, Qt::red}, kSecond{22, Qt::blue}, kReplaced{33, QColor(0, 128, 0)};

QByteArray Png(const Look &look)
{
    QImage image(look.width, 8, QImage::Format_RGB32);
    image.fill(look.colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// A page saved from a web site: its parts under the site's addresses, and
// referred to in every way saved pages do. Both archives use the same ones.
QByteArray SitePage(const Look &look, const QString &next)
{
    const QByteArray png = Png(look).toBase64();
    const QByteArray colour = look.Css();
    const QByteArray html = "<html><head><meta charset=utf-8>"
                            "<link rel=stylesheet href=\"http://localhost/resources/style.css\"></head><body>"
                            "<p id=mark>mark</p><p id=more>more</p><div id=bg style=\"width:40px;height:8px\"></div>"
                            "<img id=abs src=\"http://localhost/resources/abs.png\">"
                            "<img id=root src=\"/resources/root.png\">"
                            "<img id=up src=\"../../resources/up.png\">"
                            "<img id=cid src=\"cid:pic@fixture\">"
                            "<iframe id=frame src=\"http://localhost/lab/frame.html\"></iframe>"
                            "<p><a id=next href=\"" +
                            next.toUtf8() + "\">next</a></p></body></html>";
    auto picture = [&](const QByteArray &headers) {
        return "--b\r\n" + headers + "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\n" + png +
               "\r\n";
    };
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Location: http://localhost/lab/page.html\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
           html +
           "\r\n--b\r\nContent-Location: http://localhost/resources/style.css\r\nContent-Type: text/css\r\n\r\n"
           "@import \"/resources/more.css\";\r\n#mark { color: " +
           colour + "; }\r\n#bg { background-image: url(/resources/bg.png); }\r\n" +
           "--b\r\nContent-Location: http://localhost/resources/more.css\r\nContent-Type: text/css\r\n\r\n"
           "#more { color: " +
           colour + "; }\r\n" +
           "--b\r\nContent-Location: http://localhost/lab/frame.html\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
           "<html><body><img id=pic src=\"/resources/frame.png\"></body></html>\r\n" +
           picture("Content-Location: http://localhost/resources/abs.png") +
           picture("Content-Location: http://localhost/resources/root.png") +
           picture("Content-Location: http://localhost/resources/up.png") +
           picture("Content-Location: http://localhost/resources/bg.png") +
           picture("Content-Location: http://localhost/resources/frame.png") + picture("Content-ID: <pic@fixture>") +
           "--b--\r\n";
}

// What the shown page uses, as the page itself sees it: each picture's
// width (-1 until it has loaded) and each style sheet's colour.
const char *const kObserve = R"JS(
(function () {
  const width = e => (e && e.complete) ? e.naturalWidth : -1;
  const byId = id => document.getElementById(id);
  const frame = byId('frame').contentDocument;
  // The picture the style sheet names, asked for by the address the page uses.
  const bg = getComputedStyle(byId('bg')).backgroundImage.replace(/^url\("?|"?\)$/g, '');
  if (!window.readerBg || window.readerBg.src !== bg) { window.readerBg = new Image(); window.readerBg.src = bg; }
  return JSON.stringify({
    abs: width(byId('abs')), root: width(byId('root')), up: width(byId('up')), cid: width(byId('cid')),
    frame: width(frame && frame.getElementById('pic')), bg: width(window.readerBg),
    mark: getComputedStyle(byId('mark')).color, more: getComputedStyle(byId('more')).color });
})()
)JS";

QString Expected(const Look &look)
{
    const QString w = QString::number(look.width), c = QString::fromLatin1(look.Css());
    return QStringLiteral("abs %1 root %1 up %1 cid %1 frame %1 bg %1 mark %2 more %2").arg(w, c);
}

} // namespace

class AddressingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    ViewHarness *harness_ = nullptr;
    QString first_, second_;

    ViewHarness &H() { return *harness_; }
    QString Observed()
    {
        const QVariantMap o = H().EvaluateJson(QString::fromLatin1(kObserve));
        return QStringLiteral("abs %1 root %2 up %3 cid %4 frame %5 bg %6 mark %7 more %8")
            .arg(o["abs"].toString(), o["root"].toString(), o["up"].toString(), o["cid"].toString(),
                 o["frame"].toString(), o["bg"].toString(), o["mark"].toString(), o["more"].toString());
    }
    bool Shows(const QString &path)
    {
        return browser::PageAddress::TokenOf(H().View()->url()) == browser::ArchiveRegistry::TokenFor(path);
    }

private slots:
    void initTestCase()
    {
        first_ = dir_.path() + "/Data/first.mht";
        second_ = dir_.path() + "/Data/second.mht";
        QVERIFY(WriteFile(first_, SitePage(kFirst, "second.mht")));
        QVERIFY(WriteFile(second_, SitePage(kSecond, "first.mht")));
        harness_ = new ViewHarness;
    }
    void cleanupTestCase() { delete harness_; }

    // Menu, Back, Forward, menu, reload, a link, the same page again, and a
    // page replaced on disk between two visits.
    void eachPageShowsItsOwnParts()
    {
        QAction *first = H().AddPageCommand("first", first_);
        QAction *second = H().AddPageCommand("second", second_);
        browser::TWebBrowser &browser = H().Browser();
        const QString replaced = QString::fromLatin1(SitePage(kReplaced, "second.mht"));
        const struct {
            const char *step;
            std::function<void()> command;
            QString shown;
            Look look;
        } steps[] = {
            {"menu: first", [&] { first->trigger(); }, first_, kFirst},
            {"menu: second", [&] { second->trigger(); }, second_, kSecond},
            {"back", [&] { browser.GoBack(); }, first_, kFirst},
            {"forward", [&] { browser.GoForward(); }, second_, kSecond},
            {"menu: first again", [&] { first->trigger(); }, first_, kFirst},
            {"reload", [&] { browser.Reload(); }, first_, kFirst},
            {"link", [&] { H().Click("next", false); }, second_, kSecond},
            {"back after the link", [&] { browser.GoBack(); }, first_, kFirst},
            {"the same page again", [&] { first->trigger(); }, first_, kFirst},
            {"menu: second after it", [&] { second->trigger(); }, second_, kSecond},
            {"back to a page replaced on disk",
             [&] {
                 QVERIFY(WriteFile(first_, replaced.toUtf8()));
                 browser.GoBack();
             },
             first_, kReplaced},
            {"forward", [&] { browser.GoForward(); }, second_, kSecond},
            {"menu: the replaced page", [&] { first->trigger(); }, first_, kReplaced},
        };
        qint64 process = 0;
        for (const auto &step : steps) {
            QVERIFY2(H().LoadUntil(step.command, [&] { return Shows(step.shown); }), step.step);
            QTRY_COMPARE_WITH_TIMEOUT(Observed(), Expected(step.look), 10000);
            // One page process for the whole course.
            if (!process)
                process = H().Page()->renderProcessPid();
            QCOMPARE(H().Page()->renderProcessPid(), process);
        }
    }

    // A page saved by a browser as one file links to its own places with its
    // saved address and an anchor: the link scrolls within the page, as a
    // plain "#name" does.
    void linkWithinThePageStaysThere_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::newRow("anchor alone") << QByteArray("#tasks");
        QTest::newRow("saved address, as written") << QByteArray("file:///C:/Users/teacher/Введение.html#tasks");
        QTest::newRow("saved address, percent-encoded")
            << QByteArray("file:///C:/Users/teacher/%D0%92%D0%B2%D0%B5%D0%B4%D0%B5%D0%BD%D0%B8%D0%B5.html#tasks");
    }
    void linkWithinThePageStaysThere()
    {
        QFETCH(QByteArray, link);
        const QString path = dir_.path() + "/Data/saved.mht";
        QVERIFY(WriteFile(path, "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n"
                                "--b\r\nContent-Location: file:///C:/Users/teacher/Введение.html\r\n"
                                "Content-Type: text/html; charset=utf-8\r\n\r\n"
                                "<html><body><a id=jump href=\"" +
                                    link +
                                    "\">задания</a><div style=\"height:5000px\"></div>"
                                    "<h2 id=tasks>Задания</h2><div style=\"height:5000px\"></div></body></html>\r\n"
                                    "--b--\r\n"));
        QVERIFY(H().Navigate(path));
        const QUrl shown = H().View()->url().adjusted(QUrl::RemoveFragment);
        QVERIFY(H().Click("jump", true));
        QTRY_VERIFY(H().Evaluate("window.scrollY").toInt() > 4000);
        // The same page, not opened again.
        QCOMPARE(H().View()->url().adjusted(QUrl::RemoveFragment), shown);
        QCOMPARE(H().Evaluate("document.documentElement.getAttribute('data-clicked')").toString(), QString("jump"));
    }

    // The page's address never grows with what its archive says: a root
    // part whose location is longer than the engine takes is shown, and the
    // next command works.
    void absurdLocationIsShown()
    {
        const QString path = dir_.path() + "/Data/long.mht";
        const QByteArray location = "file:///C:/" + QString(360000, QChar(0x0416)).toUtf8() + ".htm";
        QVERIFY(WriteFile(path, "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n"
                                "--b\r\nContent-Location: " +
                                    location +
                                    "\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                                    "<html><body><p>Длинный адрес</p></body></html>\r\n--b--\r\n"));
        QVERIFY(H().Navigate(path));
        QTRY_COMPARE(H().BodyText(), QString("Длинный адрес"));
        QVERIFY(H().View()->url().toEncoded().size() < 4096);
        QVERIFY(H().Navigate(second_));
        QTRY_COMPARE(Observed(), Expected(kSecond));
    }
};

BROWSER_TEST_MAIN(AddressingTest)
#include "test_addressing.moc"
