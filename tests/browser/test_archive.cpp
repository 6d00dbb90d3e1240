// Archive parsing and the rules that map requests onto parts.
#include "browser/archiveserver.h"
#include "browser/mhtarchive.h"
#include "browser/partindex.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace browser;

namespace {

// As office programs save: file:///C:/ locations, windows-1251 text in
// quoted-printable, a resource folder, CR LF.
QByteArray OfficeArchive()
{
    QByteArray text =
        "MIME-Version: 1.0\n"
        "Content-Type: multipart/related; boundary=\"----=_NextPart_01D9.AB\"\n"
        "\n"
        "This is a multi-part message in MIME format.\n"
        "\n"
        "------=_NextPart_01D9.AB\n"
        "Content-Location: file:///C:/8CB3C889/page.htm\n"
        "Content-Transfer-Encoding: quoted-printable\n"
        "Content-Type: text/html; charset=\"windows-1251\"\n"
        "\n"
        "<html><body><h1>=C2=E2=E5=E4=E5=ED=E8=E5</h1><img src=3D\"page.files/image001.png\"></body></html>\n"
        "------=_NextPart_01D9.AB\n"
        "Content-Location: file:///C:/8CB3C889/page.files/image001.png\n"
        "Content-Transfer-Encoding: base64\n"
        "Content-Type: image/png\n"
        "\n"
        "iVBORw0KGgo=\n"
        "------=_NextPart_01D9.AB\n"
        "Content-Location: file:///C:\\8CB3C889\\page.files\\my%20style.css\n"
        "Content-Type: text/css\n"
        "\n"
        "h1 { color: red }\n"
        "------=_NextPart_01D9.AB--\n";
    return text.replace("\n", "\r\n");
}

// As browsers save: root found by type=, not first; cid: references; LF only.
QByteArray BrowserArchive()
{
    return "From: <Saved by a browser>\n"
           "Snapshot-Content-Location: https://example.org/a/page.html\n"
           "MIME-Version: 1.0\n"
           "Content-Type: multipart/related; type=\"text/html\"; boundary=\"----MultipartBoundary--x----\"\n"
           "\n"
           "------MultipartBoundary--x----\n"
           "Content-Type: image/gif\n"
           "Content-ID: <img-1@mhtml.saved>\n"
           "Content-Transfer-Encoding: base64\n"
           "Content-Location: https://cdn.example.net/pic.gif\n"
           "\n"
           "R0lGODlh\n"
           "------MultipartBoundary--x----\n"
           "Content-Type: text/html\n"
           "Content-ID: <frame-1@mhtml.saved>\n"
           "Content-Transfer-Encoding: quoted-printable\n"
           "Content-Location: https://example.org/a/page.html\n"
           "\n"
           "<html><link rel=3Dstylesheet href=3D\"cid:css-1@mhtml.saved\"><img src=3D\"/img/logo.png\"></html>\n"
           "------MultipartBoundary--x----\n"
           "Content-Type: text/css\n"
           "Content-ID: <css-1@mhtml.saved>\n"
           "\n"
           "p{}\n"
           "------MultipartBoundary--x----\n"
           "Content-Type: image/png\n"
           "Content-Location: https://example.org/img/logo.png\n"
           "\n"
           "png\n"
           "------MultipartBoundary--x------\n";
}

QByteArray StartParameterArchive()
{
    return "Content-Type: multipart/related; start=\"<second>\"; boundary=b\n\n"
           "--b\nContent-Type: text/html\nContent-ID: <first>\n\nfirst\n"
           "--b\nContent-Type: text/html\nContent-ID: <second>\n\nsecond\n"
           "--b--\n";
}

const MhtArchive &Parsed(const ParseResult &result)
{
    if (auto *error = std::get_if<ArchiveError>(&result))
        qFatal("archive did not parse: %d", int(error->kind));
    return std::get<MhtArchive>(result);
}

} // namespace

class ArchiveTest : public QObject {
    Q_OBJECT
private slots:
    void officeArchive()
    {
        const ParseResult result = ParseArchive(OfficeArchive());
        const MhtArchive &archive = Parsed(result);
        QCOMPARE(archive.parts.size(), size_t(3));
        QCOMPARE(archive.root, 0);
        const MhtPart &root = archive.parts[0];
        QCOMPARE(root.charset, QByteArray("windows-1251"));
        QVERIFY(root.data.contains("<h1>\xC2\xE2\xE5\xE4\xE5\xED\xE8\xE5</h1>")); // QP decoded, bytes kept

        const PartIndex index(archive);
        QCOMPARE(index.RootServePath(), QString("/C:/8CB3C889/page.htm"));
        // A relative reference from the page resolves onto its folder.
        QCOMPARE(index.FindByServePath("/C:/8CB3C889/page.files/image001.png"), 1);
        QCOMPARE(index.FindByServePath("/c:/8cb3c889/PAGE.files/image001.png"), 1);
        QCOMPARE(index.FindByServePath("/C:/8CB3C889/page.files/my%20style.css"), 2);
        QCOMPARE(index.FindByReference(QUrl("file:///c:/8CB3C889/page.files/IMAGE001.png")), 1);
        QCOMPARE(index.FindByReference(QUrl("file:///C:/8CB3C889/page.files/my style.css")), 2);
        QCOMPARE(index.FindByServePath("/C:/8CB3C889/other.png"), -1);
    }

    void browserArchive()
    {
        const ParseResult result = ParseArchive(BrowserArchive());
        const MhtArchive &archive = Parsed(result);
        QCOMPARE(archive.root, 1); // by type=, although the picture comes first
        const PartIndex index(archive);
        QCOMPARE(index.RootServePath(), QString("/a/page.html"));
        QCOMPARE(index.FindByReference(QUrl("cid:css-1@mhtml.saved")), 2);
        QCOMPARE(index.FindByReference(QUrl("cid:CSS-1@mhtml.saved")), 2);
        QCOMPARE(index.FindByReference(QUrl("https://cdn.example.net/pic.gif")), 0);
        QCOMPARE(index.FindByServePath("/img/logo.png"), 3); // root-relative on the page's host
        QCOMPARE(index.FindByServePath(index.ServePath(0)), 0); // another host keeps its own path
        QCOMPARE(index.FindByReference(QUrl("https://example.org/elsewhere.png")), -1);
    }

    void rootByStartParameter()
    {
        const ParseResult result = ParseArchive(StartParameterArchive());
        QCOMPARE(Parsed(result).root, 1);
    }

    void damagedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty") << QByteArray() << int(ArchiveError::Empty);
        QTest::newRow("garbage") << QByteArray("\x01\x02 not mime at all \xff\xfe", 22) << int(ArchiveError::NotAnArchive);
        QTest::newRow("text without headers") << QByteArray("Hello world\n") << int(ArchiveError::NotAnArchive);
        QTest::newRow("no page") << QByteArray("Content-Type: multipart/related; boundary=b\n\n--b\n"
                                                "Content-Type: image/png\n\npng\n--b--\n")
                                 << int(ArchiveError::NoPage);
    }
    void damagedInput()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        const ParseResult result = ParseArchive(bytes);
        QVERIFY(std::holds_alternative<ArchiveError>(result));
        QCOMPARE(int(std::get<ArchiveError>(result).kind), kind);
    }

    void serving()
    {
        QTemporaryDir dir;
        const QString data = dir.path() + "/Data";
        QVERIFY(QDir().mkpath(data));
        QFile page(data + "/Введение.mht");
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(OfficeArchive());
        page.close();
        QFile(data + "/Пусто.mht").open(QIODevice::WriteOnly);

        ArchiveRegistry registry;
        ArchiveCache cache;
        ArchiveServer server(registry, cache);
        const QUrl pageUrl = registry.PageUrl(data + "/Введение.mht");

        // The page URL leads to the root part's own path, which serves it.
        ServeDecision first = server.Serve(pageUrl);
        QCOMPARE(first.kind, ServeDecision::Redirect);
        QCOMPARE(first.target.path(), QString("/C:/8CB3C889/page.htm"));
        ServeDecision root = server.Serve(first.target);
        QCOMPARE(root.kind, ServeDecision::Content);
        QCOMPARE(root.contentType, QByteArray("text/html; charset=windows-1251"));

        const QUrl base = first.target;
        QCOMPARE(server.Serve(base.resolved(QUrl("page.files/image001.png"))).kind, ServeDecision::Content);
        QCOMPARE(server.Serve(base.resolved(QUrl("missing.png"))).kind, ServeDecision::NotFound);
        // "../" cannot climb out: the URL stays inside the archive's own host.
        QCOMPARE(server.Serve(base.resolved(QUrl("../../../etc/passwd"))).kind, ServeDecision::NotFound);

        // A link to a sibling archive joins it; only the file name counts.
        ServeDecision sibling = server.Serve(base.resolved(QUrl("Лабораторная работа2.mht")));
        QCOMPARE(sibling.kind, ServeDecision::Redirect);
        QCOMPARE(sibling.target, registry.PageUrl(data + "/Лабораторная работа2.mht"));
        ServeDecision missing = server.Serve(sibling.target);
        QCOMPARE(missing.kind, ServeDecision::ErrorPage);
        QVERIFY(QString::fromUtf8(missing.data).contains("Лабораторная работа2.mht"));

        ServeDecision empty = server.Serve(registry.PageUrl(data + "/Пусто.mht"));
        QCOMPARE(empty.kind, ServeDecision::ErrorPage);
        QVERIFY(QString::fromUtf8(empty.data).contains("Пусто.mht"));

        // Absolute references: what the archive holds is mapped into it,
        // the rest is refused.
        QCOMPARE(server.MapReference(QUrl("file:///C:/8CB3C889/page.files/image001.png"), base),
                 std::optional<QUrl>(base.resolved(QUrl("page.files/image001.png"))));
        QCOMPARE(server.MapReference(QUrl("file:///C:/Users/x/Data/Практическая%20работа1.mht"), base),
                 std::optional<QUrl>(registry.PageUrl(data + "/Практическая работа1.mht")));
        QCOMPARE(server.MapReference(QUrl("http://example.com/x.png"), base), std::nullopt);
        QCOMPARE(server.MapReference(QUrl("file:///etc/passwd"), base), std::nullopt);
        QCOMPARE(server.MapReference(QUrl("cid:nothing"), base), std::nullopt);
        QCOMPARE(server.MapReference(QUrl("file:///C:/8CB3C889/page.files/image001.png"),
                                     QUrl("https://example.com/")),
                 std::nullopt);
    }

    void replacedFileIsReread()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.mht";
        auto write = [&](const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        ArchiveCache cache;
        write(StartParameterArchive());
        QVERIFY(std::holds_alternative<std::shared_ptr<const ParsedArchive>>(cache.Load(path)));
        write("garbage that is longer than the archive was, so the size differs for sure......"
              "..................................................................................");
        QVERIFY(std::holds_alternative<ArchiveError>(cache.Load(path)));
    }
};

QTEST_GUILESS_MAIN(ArchiveTest)
#include "test_archive.moc"
