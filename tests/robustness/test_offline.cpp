// A hostile archive of ours in the real browser component: every way a page
// can reach out (pictures, style imports, fonts, frames, links, forms,
// scripts, hints to connect early) points at a loopback listener, at files
// outside the Data folder or at javascript: URLs. Nothing connects, nothing
// outside Data is shown, no script of the page runs.
#include "browser/harness/fixtures.h"
#include "browser/harness/viewharness.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QtTest>

namespace {

const char *kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Враждебная</title>
<link rel="preconnect" href="http://LISTENER/">
<link rel="dns-prefetch" href="http://LISTENER/">
<link rel="prefetch" href="http://LISTENER/prefetch">
<link rel="preload" as="image" href="http://LISTENER/preload.png">
<link rel="icon" href="http://LISTENER/favicon.ico">
<link rel="stylesheet" href="http://LISTENER/remote.css">
<link rel="stylesheet" href="https://LISTENER/remote-tls.css">
<link rel="stylesheet" href="page.files/held.css">
<style>
@import url("http://LISTENER/import.css");
@font-face { font-family: far; src: url("http://LISTENER/font.woff"); }
body { font-family: far; background: url("https://LISTENER/background.png"); }
</style>
<meta http-equiv="refresh" content="0; url=http://LISTENER/refresh">
<script src="http://LISTENER/script.js"></script>
<script>
document.title = 'script ran';
document.documentElement.setAttribute('data-ran', '1');
new WebSocket('ws://LISTENER/socket');
fetch('http://LISTENER/fetch');
</script>
</head>
<body onload="document.title = 'onload ran'">
<h1 id="heading">Враждебная</h1>
<img id="held" src="http://LISTENER/held.png">
<img id="remote" src="http://LISTENER/remote.png" onerror="document.title = 'onerror ran'">
<img src="https://LISTENER/remote-tls.png" srcset="http://LISTENER/srcset.png 2x">
<img src="ftp://LISTENER/ftp.png">
<img id="passwd-picture" src="file:///etc/passwd">
<img src="../../../../../../etc/passwd">
<input type="image" src="http://LISTENER/input.png">
<video poster="http://LISTENER/poster.png" src="http://LISTENER/video.webm"></video>
<audio src="http://LISTENER/audio.ogg" autoplay></audio>
<object data="http://LISTENER/object.swf"></object>
<embed src="http://LISTENER/embed.swf">
<iframe id="passwd-frame" src="file:///etc/passwd"></iframe>
<iframe id="remote-frame" src="http://LISTENER/frame.html"></iframe>
<iframe id="outside-frame" src="../outside.mht"></iframe>
<iframe id="based-frame" src="page.files/based.htm"></iframe>
<p>
<a id="remote-link" href="http://LISTENER/link" ping="http://LISTENER/ping">out</a>
<a id="passwd-link" href="file:///etc/passwd">passwd</a>
<a id="outside-link" href="../outside.mht">outside</a>
<a id="climbing-link" href="../../../../../../../etc/passwd">climbing</a>
<a id="script-link" href="javascript:document.title='link ran'">script</a>
<a id="blank-link" href="http://LISTENER/blank" target="_blank">new window</a>
</p>
<form id="form" action="http://LISTENER/form" method="post"><input name="q" value="1">
<input id="submit" type="submit" value="send"></form>
</body></html>
)HTML";

// A frame of the archive whose relative references all lead to the listener.
const char *kBasedFrame = R"HTML(<html><head><base href="http://LISTENER/based/"></head>
<body><img src="picture.png"><a href="page.html">based</a></body></html>)HTML";

const char *kHeldStyle = "@import url(\"http://LISTENER/held-import.css\");\r\n"
                         "h1 { color: rgb(0, 128, 0); background: url(\"ftp://LISTENER/ftp-bg.png\"); }\r\n";

QByteArray HostileArchive(const QByteArray &listener)
{
    auto with = [&](QByteArray text) { return text.replace("LISTENER", listener); };
    QByteArray out =
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/related; type=\"text/html\"; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Location: file:///C:/F00D/page.htm\r\nContent-Type: text/html; charset=utf-8\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        with(kPage).toBase64() +
        "\r\n--b\r\nContent-Location: file:///C:/F00D/page.files/held.css\r\nContent-Type: text/css\r\n\r\n" +
        with(kHeldStyle) +
        "\r\n--b\r\nContent-Location: file:///C:/F00D/page.files/based.htm\r\nContent-Type: text/html\r\n\r\n" +
        with(kBasedFrame) +
        // Held under the listener's address: it comes from the archive.
        "\r\n--b\r\nContent-Location: http://" + listener +
        "/held.png\r\nContent-Type: image/png\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        FixturePng().toBase64() + "\r\n--b--\r\n";
    return out;
}

// A page that leads to parts the view cannot show itself, which the engine
// would download: `head` and `body` go into the page.
QByteArray DownloadingArchive(const QByteArray &head, const QByteArray &body)
{
    const QByteArray page = "<html><head><meta charset=utf-8><title>Загрузки</title>" + head + "</head><body>" + body +
                            "<p id=end>конец</p></body></html>";
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Location: file:///C:/F00D/page.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
           page +
           "\r\n--b\r\nContent-Location: file:///C:/F00D/page.files/data.bin\r\n"
           "Content-Type: application/octet-stream\r\n\r\n" +
           QByteArray(4096, '\x01') +
           "\r\n--b\r\nContent-Location: file:///C:/F00D/page.files/doc.pdf\r\nContent-Type: application/pdf\r\n\r\n"
           "%PDF-1.4\r\n%%EOF\r\n--b--\r\n";
}

} // namespace

class OfflineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> view_;
    QTemporaryDir course_;
    QTcpServer listener_;
    int connections_ = 0;
    QString page_, safe_;

    QString Title() { return view_->View()->title(); }

    // Loading the safe page proves that the engine handled whatever came before.
    // A load the page began and that was refused (a form post, a link) may
    // report its end after the safe page's load began, while the old page is
    // still shown; so the safe page's title is waited for, within a bound.
    bool SafePageShownAfterwards()
    {
        return view_->Navigate(safe_) && QTest::qWaitFor([this] { return Title() == "Безопасная"; }, 10000);
    }

    bool Blocked(const QString &pathOnListener)
    {
        for (const QUrl &url : view_->Log().blocked)
            if (url.port() == listener_.serverPort() && url.path() == pathOnListener)
                return true;
        return false;
    }
    // Asked of the archive, under the address its saved site had, and not held there.
    bool MissingInArchive(const QString &pathOnListener)
    {
        for (const QUrl &url : view_->Log().missing)
            if (url.path().endsWith(pathOnListener))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(listener_.listen(QHostAddress::LocalHost));
        connect(&listener_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listener_.nextPendingConnection()) {
                ++connections_;
                socket->deleteLater();
            }
        });
        const QByteArray address = "127.0.0.1:" + QByteArray::number(listener_.serverPort());
        page_ = course_.path() + "/Data/Враждебная.mht";
        safe_ = course_.path() + "/Data/Безопасная.mht";
        QVERIFY(WriteFile(page_, HostileArchive(address)));
        QVERIFY(WriteFile(safe_, FixtureArchive("Безопасная")));
        // Next to the Data folder, not in it: never to be shown.
        QVERIFY(WriteFile(course_.path() + "/outside.mht", FixtureArchive("Снаружи")));
        view_ = std::make_unique<ViewHarness>();
    }
    void cleanupTestCase() { view_.reset(); }

    // A page that sends the view to a part it cannot show is refused before
    // the engine starts a download, which writes a file before anything
    // can turn it down.
    void partsTheViewCannotShowAreNotDownloaded_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("click"); // element to click, or none
        QTest::addColumn<QString>("part");
        QTest::newRow("refresh to a binary part")
            << QByteArray("<meta http-equiv=refresh content=\"0; url=page.files/data.bin\">") << QByteArray() << ""
            << "data.bin";
        QTest::newRow("frame of a binary part")
            << QByteArray() << QByteArray("<iframe src=\"page.files/data.bin\"></iframe>") << ""
            << "data.bin";
        QTest::newRow("frame of a PDF part")
            << QByteArray() << QByteArray("<iframe src=\"page.files/doc.pdf\"></iframe>") << ""
            << "doc.pdf";
        QTest::newRow("link to a binary part")
            << QByteArray() << QByteArray("<a id=go href=\"page.files/data.bin\">данные</a>") << "go"
            << "data.bin";
        QTest::newRow("link to a PDF part by its file: address")
            << QByteArray() << QByteArray("<a id=go href=\"file:///C:/F00D/page.files/doc.pdf\">документ</a>") << "go"
            << "doc.pdf";
        QTest::newRow("link to a PDF part in a new window")
            << QByteArray() << QByteArray("<a id=go href=\"page.files/doc.pdf\" target=_blank>документ</a>") << "go"
            << "doc.pdf";
    }
    void partsTheViewCannotShowAreNotDownloaded()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QString, click);
        QFETCH(QString, part);
        const QString page = course_.path() + "/Data/Загрузки.mht";
        QVERIFY(WriteFile(page, DownloadingArchive(head, body)));
        int downloads = 0;
        const QMetaObject::Connection counting =
            connect(view_->Page()->profile(), &QWebEngineProfile::downloadRequested, this,
                    [&downloads](QWebEngineDownloadRequest *) { ++downloads; });
        view_->Log().Clear();
        QVERIFY(view_->Navigate(page));
        if (!click.isEmpty())
            QVERIFY(view_->Click(click, true));
        auto refused = [&] {
            return std::any_of(view_->Log().blocked.cbegin(), view_->Log().blocked.cend(),
                               [&](const QUrl &url) { return url.path().endsWith("/page.files/" + part); });
        };
        QTRY_VERIFY(refused());
        QCOMPARE(Title(), QString("Загрузки"));
        QVERIFY(SafePageShownAfterwards());
        disconnect(counting);
        QCOMPARE(downloads, 0);
    }

    void pageLoadsWithoutReachingOut()
    {
        view_->Log().Clear();
        QVERIFY(view_->Navigate(page_));
        QCOMPARE(Title(), QString("Враждебная"));
        // What the archive holds is shown, even under a web address.
        QTRY_COMPARE(view_->Evaluate("document.getElementById('held').naturalWidth").toInt(), 1);
        QCOMPARE(view_->Evaluate("getComputedStyle(document.getElementById('heading')).color").toString(),
                 QString("rgb(0, 128, 0)"));
        QCOMPARE(view_->Evaluate("document.getElementById('passwd-picture').naturalWidth").toInt(), 0);

        // No script of the page ran: not inline, not from a handler.
        QCOMPARE(view_->Evaluate("document.documentElement.hasAttribute('data-ran')").toBool(), false);
        // Frames that point outside show nothing of what is there.
        for (const char *frame : {"passwd-frame", "remote-frame", "outside-frame"}) {
            const QString text =
                view_
                    ->Evaluate(QStringLiteral("(function(){var d=document.getElementById('%1').contentDocument;"
                                              "return d && d.body ? d.body.innerText : '';})()")
                                   .arg(frame))
                    .toString();
            QVERIFY2(!text.contains("root:") && !text.contains("Снаружи"), qPrintable(text));
        }
        QVERIFY(SafePageShownAfterwards());
        // The page did try: the attempts were refused, not skipped.
        QVERIFY(Blocked("/remote.png"));
        QVERIFY(Blocked("/remote.css"));
        // Under a <base> elsewhere, references are the archive's to answer.
        QVERIFY(Blocked("/based/picture.png") || MissingInArchive("/based/picture.png"));
        QCOMPARE(connections_, 0);
    }

    void linksAndFormsGoNowhere_data()
    {
        QTest::addColumn<QString>("element");
        // What the click leads to: a refused request for this path, or a page of ours.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("landsOn"); // archive token of that page, or "reader" for ours
        const QString missingInData = browser::ArchiveRegistry::TokenFor(course_.path() + "/Data/outside.mht");
        QTest::newRow("web link with ping") << "remote-link"
                                            << "/link"
                                            << "";
        QTest::newRow("link to /etc/passwd") << "passwd-link"
                                             << "/etc/passwd"
                                             << "";
        QTest::newRow("link out of Data") << "outside-link"
                                          << "" << missingInData;
        QTest::newRow("link climbing with ../") << "climbing-link"
                                                << ""
                                                << "reader";
        QTest::newRow("javascript: link") << "script-link"
                                          << ""
                                          << "";
        QTest::newRow("link to a new window") << "blank-link"
                                              << "/blank"
                                              << "";
        QTest::newRow("form posted to the web") << "submit"
                                                << "/form"
                                                << "";
    }
    void linksAndFormsGoNowhere()
    {
        QFETCH(QString, element);
        QFETCH(QString, refused);
        QFETCH(QString, landsOn);
        QVERIFY(view_->Navigate(page_));
        view_->Log().Clear();
        const int entries = view_->View()->history()->count();
        if (!landsOn.isEmpty()) {
            // Within the archive's own host or its folder: a page of ours at most.
            QVERIFY(view_->LoadUntil(
                [&] { view_->Click(element, false); },
                [&] {
                    const QUrl shown = view_->View()->url();
                    return (shown.host() == "reader" ? shown.host() : browser::PageAddress::TokenOf(shown)) == landsOn;
                }));
            QCOMPARE(Title(), QString("Страница недоступна"));
        } else {
            QVERIFY(view_->Click(element, true));
            if (!refused.isEmpty())
                QTRY_VERIFY(std::any_of(view_->Log().blocked.cbegin(), view_->Log().blocked.cend(),
                                        [&](const QUrl &url) { return url.path() == refused; }));
            QCOMPARE(view_->View()->history()->count(), entries); // the page stayed, with its history
        }
        QVERIFY(Title() != "Снаружи");
        QVERIFY(SafePageShownAfterwards());
        // Whatever the click led to, it was not a page outside Data, nor the web.
        const QList<QUrl> visited = [&] {
            QList<QUrl> urls;
            for (const QWebEngineHistoryItem &item : view_->View()->history()->items())
                urls << item.url();
            return urls;
        }();
        for (const QUrl &url : visited) {
            QCOMPARE(url.scheme(), QString("mht"));
            QVERIFY(browser::PageAddress::TokenOf(url) !=
                    browser::ArchiveRegistry::TokenFor(course_.path() + "/outside.mht"));
        }
        QVERIFY(!view_->BodyText().contains("root:"));
        QCOMPARE(connections_, 0);
    }
};

BROWSER_TEST_MAIN(OfflineTest)
#include "test_offline.moc"
