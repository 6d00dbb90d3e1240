// How requests of a shown page are mapped onto the parts of its archive, and
// which of them are refused; the cache that keeps parsed archives current.
#include "browser/serving/archivecache.h"
#include "browser/serving/archiveserver.h"
#include "archive/mhtarchive.h"
#include "archive/partindex.h"
#include "browser/serving/referencerewriter.h"
#include "browser/serving/referenceverdict.h"

#include "mimebuilder.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

using namespace browser;

// Builds small archives as bytes, writes them into temporary folders, and compares what the index,
// the cache, the reference rewriter and the server make of them. Most server tests follow one
// path: a page URL from the registry goes to Serve, which parses the file and redirects to the
// root part, and that target is the base for the references asked next. TryServe, Peek and the
// calls ending in Now answer from what is parsed already, so whether Serve or Load ran before them
// decides the expected result. Tables fill the columns that QFETCH reads back row by row, and the
// two enums are declared as metatypes so that columns can hold them.
Q_DECLARE_METATYPE(browser::Asked)
Q_DECLARE_METATYPE(browser::ReferenceVerdict::Kind)

namespace {

// As office programs save: file:///C:/ locations, a resource folder, a
// backslash, windows-1251 names written as 8-bit bytes.
QByteArray OfficeArchive()
{
    // The order of the parts is what the tables count on: page 0, image001.png 1, style sheet 2,
    // image002.png 3. The bytes C2 E2 are "Вв" in windows-1251, and the page's charset is the one
    // written here that can tell so.
    return Mime(
        Related(), "b",
        {{"Content-Location: file:///C:/8CB3C889/page.htm\nContent-Type: text/html; charset=\"windows-1251\"",
          "<img src=\"page.files/image001.png\">"},
         {"Content-Location: file:///C:/8CB3C889/page.files/image001.png\nContent-Type: image/png", "png"},
         {"Content-Location: file:///C:\\8CB3C889\\page.files\\my%20style.css\nContent-Type: text/css", "p{}"},
         {"Content-Location: file:///C:/8CB3C889/\xC2\xE2.files/image002.png\nContent-Type: image/png", "png2"}});
}

// As browsers save: root by type=, not first; cid: references; duplicates.
QByteArray BrowserArchive()
{
    // Part 0 is a picture and part 1 the root, so taking the first part for the page would show up
    // at once. Part 4 repeats the Content-Location of part 1 and differs from it by Content-ID.
    // The style sheet, part 2, has no Content-ID header: its cid: address stands in the
    // Content-Location.
    return Mime("Snapshot-Content-Location: https://example.org/a/page.html\n" + Related("; type=\"text/html\""), "b",
                {{"Content-Type: image/gif\nContent-ID: <img-1@mhtml.saved>\nContent-Location: "
                  "https://cdn.example.net/pic.gif",
                  "gif"},
                 {"Content-Type: text/html\nContent-ID: <frame-0@mhtml.saved>\nContent-Location: "
                  "https://example.org/a/page.html",
                  "<html></html>"},
                 {"Content-Type: text/css\nContent-Location: cid:css-1@mhtml.saved", "p{}"},
                 {"Content-Type: image/png\nContent-Location: https://example.org/img/logo.png", "png"},
                 // An iframe saved under the page's own address.
                 {"Content-Type: text/html\nContent-ID: <frame-1@mhtml.saved>\nContent-Location: "
                  "https://example.org/a/page.html",
                  "<p>frame</p>"}});
}

// For archives that have to parse for the test to make sense. QVERIFY leaves a function by a plain
// return and so cannot be used in one that returns a value; qFatal ends the whole program instead,
// with the kind of the error.
MhtArchive Parsed(const QByteArray &bytes)
{
    ParseResult result = ParseArchive(bytes);
    if (!result)
        qFatal("archive did not parse: %d", int(result.error().kind));
    return std::move(result).value();
}

// Makes the missing folders on the way, and empties a file that exists already, since WriteOnly
// truncates. It is true when the file opened and took every byte; a folder that could not be made
// shows as a failed open. Callers wrap it in QVERIFY so that a test does not go on without its
// file.
bool Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A server over archives written into a folder of their own.
struct ServedFolder {
    // The order of the members matters: the path of `data` is taken from `dir`, and the server is
    // given the registry and the cache. Members are built from top to bottom and destroyed from
    // bottom to top, so the server goes first and the folder is deleted last.
    QTemporaryDir dir;
    // A folder below the temporary one, so that tests can also put files beside it, out of the
    // course. It does not exist until the first Write makes it.
    QString data = dir.path() + "/Data";
    ArchiveRegistry registry;
    ArchiveCache cache;
    ArchiveServer server{registry, cache};

    // The leading :: is needed: without it the name would find this member, which takes a name
    // within `data` and not a whole path.
    bool Write(const QString &name, const QByteArray &bytes) const { return ::Write(data + "/" + name, bytes); }
    // The file need not exist: servingSiblings asks for the address of an archive it does not
    // write, to compare a redirect with it.
    QUrl PageUrl(const QString &name) { return registry.PageUrl(data + "/" + name); }
};

// Puts `bytes` in the place of the file at `path`: written over it, or
// renamed over it.
bool Replace(const QString &path, const QByteArray &bytes, bool rename)
{
    // The two ways differ in what the system sees: written over, the file stays the same one with
    // new bytes; renamed over, another file takes its name.
    if (!rename)
        return Write(path, bytes);
    // QFile::rename does not overwrite, so the old file is removed first. The steps are joined by
    // &&, so a failure stops the rest and is reported as false.
    return Write(path + ".new", bytes) && QFile::remove(path) && QFile::rename(path + ".new", path);
}

// A page, a picture, a document the view cannot show, a part known by its
// Content-ID, and a sibling page: what a page's references lead to.
QByteArray JudgedArchive()
{
    // The bodies "A" and "C" differ so that the bytes served tell which part a reference led to.
    // The last part has no Content-Location and can be asked for by cid: alone. The sibling comes
    // from the tests, which write this same archive under two names.
    return Mime(Related(), "b",
                {{"Content-Location: http://localhost/lab/page.html\nContent-Type: text/html", "<p>page</p>"},
                 {"Content-Location: http://localhost/lab/a.png\nContent-Type: image/png", "A"},
                 {"Content-Location: http://localhost/lab/doc.pdf\nContent-Type: application/pdf", "%PDF"},
                 {"Content-ID: <c@x>\nContent-Type: image/png", "C"}});
}

// Bytes that count how often a part is read from them.
class CountingSource : public PartSource {
public:
    // Stands for the bytes of an archive file, so that a test can prove that nothing was read and
    // not just that the answer was right.
    explicit CountingSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QByteArray Span(qsizetype begin, qsizetype length) const override
    {
        // Counts calls, not bytes. Span is const, hence the mutable counter; it is atomic so that
        // the count holds when parts are read on several threads. mid() cuts the length at the end
        // of the bytes, so asking for more than there is gives what is left.
        ++reads;
        return bytes_.mid(begin, length);
    }
    mutable std::atomic<int> reads = 0;

private:
    QByteArray bytes_;
};

// Hands out one archive built in code, as parsed and current.
class OneArchiveStore : public ArchiveStore {
public:
    // The path asked for is ignored, and Peek gives the same archive as Load. To the server the
    // archive is therefore parsed from the first request, without a file and without a cache.
    explicit OneArchiveStore(std::shared_ptr<const ParsedArchive> parsed) : parsed_(std::move(parsed)) {}
    ArchiveOrError Load(const QString &) override { return parsed_; }
    std::shared_ptr<const ParsedArchive> Peek(const QString &) override { return parsed_; }

private:
    std::shared_ptr<const ParsedArchive> parsed_;
};

// Collects what is logged under the categories starting with `prefix`.
struct LogCatcher {
    // Static because a Qt message handler is a plain function and has no object to reach. The
    // lines outlive the catcher, so a test clears them before it counts, and two catchers at the
    // same time would share them.
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
    // Qt returns the handler that was in place. It is kept both to pass other messages on and to
    // be put back by the destructor; otherwise later tests would go on logging into this list.
    explicit LogCatcher() { previous = qInstallMessageHandler(&Catch); }
    ~LogCatcher() { qInstallMessageHandler(previous); }
    static void Catch(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // A line is kept as "category: message", so a test can check both with one string.
        // Whatever is outside "textbook." goes on to the handler before, and so still appears in
        // the output of the test run.
        if (QByteArray(context.category).startsWith("textbook."))
            lines << QString::fromLatin1(context.category) + ": " + message;
        else if (previous)
            previous(type, context, message);
    }
};

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data runs first and fills a
// table, and the slot of the same name without the ending then runs once for each row. A failing
// QCOMPARE or QVERIFY returns from the function it stands in, which inside a lambda is the lambda
// and not the test.
class ServingTest : public QObject {
    Q_OBJECT
private slots:
    void officePaths_data()
    {
        // Requests are paths below the archive's own address, still percent-encoded. `part` is the
        // index in OfficeArchive, and -1 stands for a path that no part answers.
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("part");
        QTest::newRow("root") << "/C:/8CB3C889/page.htm" << 0;
        QTest::newRow("relative reference") << "/C:/8CB3C889/page.files/image001.png" << 1;
        QTest::newRow("other case") << "/c:/8cb3c889/PAGE.files/image001.png" << 1;
        // The location of this part is written with backslashes and the request with slashes; both
        // have to come down to one key. The next row has it the other way round: %5C in the
        // request is a backslash, while the location has a slash.
        QTest::newRow("location with backslashes") << "/C:/8CB3C889/page.files/my%20style.css" << 2;
        QTest::newRow("backslash in the reference") << "/C:/8CB3C889/page.files%5Cimage001.png" << 1;
        // Part 3 is stored under the raw bytes C2 E2. In UTF-8 the same letters are D0 92 D0 B2,
        // which is what this row asks for; the next row asks with the original bytes. Both lead to
        // 3, so a name has to be found under either encoding.
        QTest::newRow("8-bit name, asked in UTF-8") << "/C:/8CB3C889/%D0%92%D0%B2.files/image002.png" << 3;
        QTest::newRow("8-bit name, asked in the page's charset") << "/C:/8CB3C889/%C2%E2.files/image002.png" << 3;
        // The archive says page.files and the request page_files, and the picture is found all the
        // same. The row after it shows the limit: a name that no part has stays at -1, whatever
        // its folder.
        QTest::newRow("renamed resource folder") << "/C:/8CB3C889/page_files/image001.png" << 1;
        QTest::newRow("not held") << "/C:/8CB3C889/other.png" << -1;
    }
    void officePaths()
    {
        QFETCH(QString, request);
        QFETCH(int, part);
        // The lookup is tested on the index alone, without a server or a file, so a failing row
        // here points to the index or the parser.
        const PartIndex index(Parsed(OfficeArchive()));
        QCOMPARE(index.FindByServePath(request), part);
    }

    void officeReferences_data()
    {
        // Here the whole address goes in, as a page wrote it, and not a path already cut down to
        // the archive.
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("part");
        QTest::newRow("as written") << "file:///C:/8CB3C889/page.files/image001.png" << 1;
        // With two slashes the drive letter falls where a URL has its host, so it has to be read
        // back as part of the path. The row also changes the case of the file name.
        QTest::newRow("other case, two slashes") << "file://c:/8CB3C889/page.files/IMAGE001.png" << 1;
        QTest::newRow("blank spelled out") << "file:///C:/8CB3C889/page.files/my style.css" << 2;
        // Nothing but the file name agrees with part 1. That is enough here because the archive
        // holds one image001.png; the next row has the same name at a web address and must get -1,
        // so the loose match does not reach addresses on the network.
        QTest::newRow("other folder, one such file") << "file:///C:/Users/x/page_files/image001.png" << 1;
        QTest::newRow("web address") << "http://example.com/image001.png" << -1;
    }
    void officeReferences()
    {
        QFETCH(QString, reference);
        QFETCH(int, part);
        const PartIndex index(Parsed(OfficeArchive()));
        QCOMPARE(index.FindByReference(QUrl(reference)), part);
    }

    void browserArchive()
    {
        const MhtArchive archive = Parsed(BrowserArchive());
        // The Related header asks for type="text/html", and the first part of that type is at
        // index 1, behind the picture.
        QCOMPARE(archive.root, 1);
        const PartIndex index(archive);
        // The path of the root is that of its Content-Location, with scheme and host left out.
        // This is what makes the page's root-relative references, such as /img/logo.png below, fit
        // the other parts.
        QCOMPARE(index.RootServePath(), QString("/a/page.html"));
        QCOMPARE(index.FindByReference(QUrl("cid:css-1@mhtml.saved")), 2);
        // Content-IDs are found in any letter case: the part says img-1, the reference IMG-1. The
        // next check finds the same part by its location, so one part can have two addresses.
        QCOMPARE(index.FindByReference(QUrl("cid:IMG-1@mhtml.saved")), 0);
        QCOMPARE(index.FindByReference(QUrl("https://cdn.example.net/pic.gif")), 0);
        QCOMPARE(index.FindByServePath("/img/logo.png"), 3);    // root-relative on the page's host
        // The picture comes from cdn.example.net and not from the page's host. Which path it gets
        // is left open here; what is checked is that the path the index gives out leads back to
        // the same part.
        QCOMPARE(index.FindByServePath(index.ServePath(0)), 0); // another host keeps a path of its own
        QCOMPARE(index.FindByReference(QUrl("https://example.org/elsewhere.png")), -1);
    }

    // A frame saved under the page's own address is a part of its own.
    void browserArchiveFrame()
    {
        const PartIndex index(Parsed(BrowserArchive()));
        QCOMPARE(index.FindByReference(QUrl("cid:frame-1@mhtml.saved")), 4);
        QVERIFY(index.ServePath(4) != index.ServePath(1));
        QCOMPARE(index.FindByServePath(index.ServePath(4)), 4);
        // The plain path stays with the root. Were it to give the frame, the page would be
        // replaced by its own frame when it is opened.
        QCOMPARE(index.FindByServePath("/a/page.html"), 1);
        // Its relative references resolve as they would from the page.
        QCOMPARE(index.FindByServePath(QUrl("mht://t" + index.ServePath(4)).resolved(QUrl("../img/logo.png")).path()),
                 3);
    }

    void serving()
    {
        // The steps build on each other: first nothing is parsed, then Serve parses, and from
        // there on TryServe can answer for the same archive.
        ServedFolder folder;
        QVERIFY(folder.Write("Введение.mht", OfficeArchive()));
        ArchiveServer &server = folder.server;
        const QUrl pageUrl = folder.PageUrl("Введение.mht");

        // Not parsed yet: only Serve, which may take long, answers.
        QCOMPARE(server.TryServe(pageUrl), std::nullopt);
        // The page URL leads to the root part's own path, which serves it.
        ServeDecision first = server.Serve(pageUrl);
        // The page URL is not served with content directly. Relative references such as
        // page.files/image001.png are resolved by the engine against the address shown, so that
        // address has to end in the root part's own folder and name.
        QCOMPARE(first.kind, ServeDecision::Redirect);
        QCOMPARE(PageAddress::PathInArchive(first.target), QString("/C:/8CB3C889/page.htm"));
        // The archive is kept since the Serve above, so the call that answered nothing before now
        // has the content.
        const std::optional<ServeDecision> root = server.TryServe(first.target);
        QVERIFY(root);
        QCOMPARE(root->kind, ServeDecision::Content);
        // The header in the archive has the charset in quotes; the type served has it without
        // them.
        QCOMPARE(root->contentType, QByteArray("text/html; charset=windows-1251"));

        const QUrl base = first.target;
        QCOMPARE(server.Serve(base.resolved(QUrl("page.files/image001.png"))).kind, ServeDecision::Content);
        QCOMPARE(server.Serve(base.resolved(QUrl("missing.png"))).kind, ServeDecision::NotFound);
        // "../" cannot climb out: the URL stays inside the archive's own host.
        QCOMPARE(server.Serve(base.resolved(QUrl("../../../etc/passwd"))).kind, ServeDecision::NotFound);
    }

    // A link to a sibling archive joins it; only the file name counts. A
    // page that cannot be shown gets our page naming its file.
    void servingSiblings()
    {
        // The empty file exists but is no archive, while the other sibling is not written at all.
        // Both have to end in an error page that names the file.
        ServedFolder folder;
        QVERIFY(folder.Write("Введение.mht", OfficeArchive()));
        QVERIFY(folder.Write("Пусто.mht", QByteArray()));
        ArchiveServer &server = folder.server;
        const QUrl base = server.Serve(folder.PageUrl("Введение.mht")).target;

        // Two steps up from the page's folder lead to a name right below the token. No part is
        // called so, and the name ends in .mht, so it is taken for a file beside the archive.
        ServeDecision sibling = server.Serve(base.resolved(QUrl("../../Лабораторная работа2.mht")));
        QCOMPARE(sibling.kind, ServeDecision::Redirect);
        // The redirect is given although no such file exists. The failure comes one step later,
        // when that address is served, and so the reader gets a page that names the file and not a
        // bare NotFound.
        QCOMPARE(sibling.target, folder.PageUrl("Лабораторная работа2.mht"));
        ServeDecision missing = server.Serve(sibling.target);
        QCOMPARE(missing.kind, ServeDecision::ErrorPage);
        QVERIFY(QString::fromUtf8(missing.data).contains("Лабораторная работа2.mht"));
        ServeDecision empty = server.Serve(folder.PageUrl("Пусто.mht"));
        QCOMPARE(empty.kind, ServeDecision::ErrorPage);
        QVERIFY(QString::fromUtf8(empty.data).contains("Пусто.mht"));
    }

    // A link to a sibling opens it only when its real path is in the course
    // folder; the course's own pages may be links made by the teacher.
    void siblingLinksStayInTheCourse_data()
    {
        // A value that starts with a slash is used as it is; others are taken from the temporary
        // folder, in which Data and outside lie side by side.
        QTest::addColumn<QString>("linksTo"); // what Data/Ссылка.mht is a link to; "outside/" is out of Data
        QTest::addColumn<bool>("opens");
        QTest::newRow("archive outside the folder") << "outside/Чужой.mht" << false;
        QTest::newRow("system file") << "/etc/passwd" << false;
        QTest::newRow("dangling") << "outside/Нет.mht" << false;
        // The text of this path begins with Data and its real place is outside, so comparing the
        // beginnings of paths would let it through. The real path has to be worked out first.
        QTest::newRow("link through a folder out of it") << "Data/../outside/Чужой.mht" << false;
        QTest::newRow("another page of the course") << "Data/Работа.mht" << true;
    }
    void siblingLinksStayInTheCourse()
    {
        QFETCH(QString, linksTo);
        QFETCH(bool, opens);
        ServedFolder folder;
        const QString outside = folder.dir.path() + "/outside";
        // The file outside is a good archive, so a refusal can come only from where it lies and
        // not from a failed parse.
        QVERIFY(::Write(outside + "/Чужой.mht", OfficeArchive()));
        // The page itself a link to a file elsewhere, as a teacher may make it.
        QVERIFY(folder.Write("Работа.mht", OfficeArchive()));
        // This page is itself a link out of Data. It is opened through the registry and not
        // through a reference, and the checks below demand that it is shown.
        QVERIFY(QFile::link(outside + "/Чужой.mht", folder.data + "/Введение.mht"));
        const QString target = linksTo.startsWith('/') ? linksTo : folder.dir.path() + "/" + linksTo;
        // QFile::link makes the link whether or not its target exists, which is what the dangling
        // row relies on.
        QVERIFY(QFile::link(target, folder.data + "/Ссылка.mht"));
        ArchiveServer &server = folder.server;
        const QUrl page = server.Serve(folder.PageUrl("Введение.mht")).target;
        // Checked before the next line looks into the optional: -> on an empty one is undefined.
        QVERIFY(server.TryServe(page));
        QCOMPARE(server.TryServe(page)->kind, ServeDecision::Content);

        // Siblings are reached in two ways, by an absolute file: address through MapReference and
        // by a relative one through Serve. Both must come to the same answer; otherwise a refused
        // link could be opened by writing it differently. C:/Users/x/Data is no folder here: only
        // the last name is used.
        const std::optional<QUrl> expected = opens ? std::optional(folder.PageUrl("Ссылка.mht")) : std::nullopt;
        QCOMPARE(server.MapReference(QUrl("file:///C:/Users/x/Data/Ссылка.mht"), page), expected);
        const ServeDecision relative = server.Serve(page.resolved(QUrl("Ссылка.mht")));
        QCOMPARE(relative.kind, opens ? ServeDecision::Redirect : ServeDecision::NotFound);
    }

    // The type a navigation would get is known without parsing, so that a
    // page is not sent to a part the view would download.
    void servedTypeNow()
    {
        // The four parts stand for a shown page, a declared download, a document type passed on as
        // it is, and a type that is not well formed.
        ServedFolder folder;
        QVERIFY(folder.Write(
            "Введение.mht", Mime(Related(), "b",
                                 {{"Content-Type: text/html; charset=utf-8\nContent-Location: file:///C:/p.htm", "<p>"},
                                  {"Content-Type: application/octet-stream\nContent-Location: file:///C:/x.bin", "x"},
                                  {"Content-Type: application/pdf\nContent-Location: file:///C:/d.pdf", "%PDF"},
                                  {"Content-Type: ima ge/png\nContent-Location: file:///C:/odd", "x"}})));
        ArchiveServer &server = folder.server;
        const QUrl pageUrl = folder.PageUrl("Введение.mht");
        QCOMPARE(server.ServedTypeNow(pageUrl.resolved(QUrl("/C:/x.bin"))), std::nullopt); // not parsed yet
        // Serve is called for its parsing as much as for its target; without it the checks below
        // would all get nullopt.
        const QUrl page = server.Serve(pageUrl).target;
        // The type comes without its charset parameter, unlike contentType of a ServeDecision, so
        // it can be compared with a plain type name.
        QCOMPARE(server.ServedTypeNow(page), QByteArray("text/html"));
        QCOMPARE(server.ServedTypeNow(page.resolved(QUrl("x.bin"))), QByteArray("application/octet-stream"));
        QCOMPARE(server.ServedTypeNow(page.resolved(QUrl("d.pdf"))), QByteArray("application/pdf"));
        // "ima ge/png" has a blank in it and is no valid type, so it is replaced by
        // application/octet-stream and not handed on as written.
        QCOMPARE(server.ServedTypeNow(page.resolved(QUrl("odd"))), QByteArray("application/octet-stream"));
        // A part not held gives the same empty answer as an archive not parsed. A caller that has
        // to tell the two apart cannot do so by this call.
        QCOMPARE(server.ServedTypeNow(page.resolved(QUrl("none.png"))), std::nullopt);
    }

    void references_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>(
            "target"); // path under the page's host, or "page:" and a file of Data; empty: refused
        QTest::newRow("held file: location") << "file:///C:/8CB3C889/page.files/image001.png"
                                             << "/C:/8CB3C889/page.files/image001.png";
        // The folder in the reference is from another machine and does not exist here. What is
        // looked up is the file name, in the folder of the page that refers to it.
        QTest::newRow("sibling archive by file: path") << "file:///C:/Users/x/Data/Работа.mht"
                                                       << "page:Работа.mht";
        // Read as a URL this has "c" for its scheme, and its path has backslashes. It has to be
        // known for a Windows path before schemes are judged, or it would be refused as an unknown
        // one.
        QTest::newRow("sibling by drive path with backslashes") << "c:\\Users\\x\\Data\\Работа.mht"
                                                                << "page:Работа.mht";
        // The reference names Работа.htm, and Data holds Работа.mht. The ending is exchanged when
        // such an archive is there; the row with Нет.htm shows that it is refused when there is
        // none.
        QTest::newRow("page saved as .htm, held as .mht") << "file:///C:/Users/x/Работа.htm"
                                                          << "page:Работа.mht";
        // The expected address is that of the file as it is spelled on disk, not as the link
        // spells it. On a system that tells letter cases apart, the link's spelling would open
        // nothing.
        QTest::newRow("sibling in another letter case") << "file:///C:/Users/x/Data/работа.MHT"
                                                        << "page:Работа.mht";
        QTest::newRow(".htm in another letter case") << "file:///C:/Users/x/РАБОТА.htm"
                                                     << "page:Работа.mht";
        QTest::newRow(".htm with no such archive") << "file:///C:/Users/x/Нет.htm"
                                                   << "";
        QTest::newRow("web address") << "http://example.com/x.png"
                                     << "";
        QTest::newRow("system file") << "file:///etc/passwd"
                                     << "";
        QTest::newRow("unknown Content-ID") << "cid:nothing"
                                            << "";
        // The name ends in .mht and would pass for a sibling but for the decoded byte 01 in it.
        QTest::newRow("control character in a name") << "file:///C:/x/a%01.mht"
                                                     << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
    }
    void references()
    {
        QFETCH(QString, reference);
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString data = dir.path() + "/Data";
        QVERIFY(Write(data + "/Введение.mht", OfficeArchive()));
        QVERIFY(Write(data + "/Работа.mht", OfficeArchive()));
        ArchiveRegistry registry;
        ArchiveCache cache;
        ArchiveServer server(registry, cache);
        // Serving the page parses the archive. MapReferenceNow further down depends on this:
        // before it, the answer would be Deferred in every row.
        const QUrl page = server.Serve(registry.PageUrl(data + "/Введение.mht")).target;

        const QUrl url(reference);
        std::optional<QUrl> expected;
        // "page:" has five characters, hence mid(5). A target of the other kind is put under the
        // token and version of the page by InArchiveOf. An empty one leaves `expected` without a
        // value, which stands for refused.
        if (target.startsWith("page:"))
            expected = registry.PageUrl(data + "/" + target.mid(5));
        else if (!target.isEmpty())
            expected = PageAddress::InArchiveOf(page, target);
        QCOMPARE(server.MapReference(url, page), expected);
        // The quick call has to agree with the slow one once the archive is parsed, and the target
        // of a blocked answer is an empty URL, not one left over.
        const ReferenceAnswer now = server.MapReferenceNow(url, page);
        QCOMPARE(now.kind, expected ? ReferenceAnswer::Mapped : ReferenceAnswer::Blocked);
        QCOMPARE(now.target, expected.value_or(QUrl()));
        // Only pages of archives may refer at all.
        QCOMPARE(server.MapReference(url, QUrl("https://example.com/")), std::nullopt);
    }

    void referenceBeforeParsingIsDeferred()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/Введение.mht";
        QVERIFY(Write(path, OfficeArchive()));
        ArchiveRegistry registry;
        ArchiveCache cache;
        ArchiveServer server(registry, cache);
        // The "./" keeps "C:" from being read as a scheme when the relative URL is parsed. Nothing
        // has asked the server for this archive yet, so it is still not parsed.
        const QUrl page = registry.PageUrl(path).resolved(QUrl("./C:/8CB3C889/page.htm"));
        // Not parsed: the answers wait for a request that may parse.
        const ReferenceAnswer held = server.MapReferenceNow(QUrl("file:///C:/8CB3C889/page.files/image001.png"), page);
        // Even a web address cannot be refused at this point: archives do hold parts under http:
        // locations, and which ones is known only after parsing.
        const ReferenceAnswer remote = server.MapReferenceNow(QUrl("http://example.com/x.png"), page);
        for (const ReferenceAnswer &answer : {held, remote}) {
            QCOMPARE(answer.kind, ReferenceAnswer::Deferred);
            QCOMPARE(PageAddress::TokenOf(answer.target), PageAddress::TokenOf(page));
        }
        // Serve may parse, so it can settle what was put off: the held reference becomes a
        // redirect to the part's own address, and the remote one, not found in the archive, ends
        // as NotFound.
        const ServeDecision resolved = server.Serve(held.target);
        QCOMPARE(resolved.kind, ServeDecision::Redirect);
        QCOMPARE(resolved.target, page.resolved(QUrl("page.files/image001.png")));
        QCOMPARE(server.Serve(remote.target).kind, ServeDecision::NotFound);
    }

    // What the readers of an address find in each form the writers make, and
    // in addresses of the same shape that are not ours.
    void addressesReadBack_data()
    {
        // One row, five answers: the token that stands for the file, the version after the dot,
        // the path within the archive, and whether the address is a page of ours. The token being
        // empty or not also gives the fifth, IsCourseAddress.
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("pathInArchive");
        QTest::addColumn<bool>("ownPage");
        // "a1b2.v7" is read as token a1b2 and version v7. The blank stays encoded as %20 and the
        // query stays with the path, so a part whose location has a query can still be found.
        const QUrl page = PageAddress::ArchiveUrl("a1b2.v7", "/img/x%20y.png?q=1");
        QTest::newRow("part at a version") << page << "a1b2"
                                           << "v7"
                                           << "/img/x%20y.png?q=1" << false;
        QTest::newRow("page as a command opens it") << PageAddress::ArchiveUrl("a1b2", "/") << "a1b2"
                                                    << ""
                                                    << "/" << false;
        // The missing slash is put in when the address is made; otherwise the file name would run
        // into the token.
        QTest::newRow("path without a slash") << PageAddress::ArchiveUrl("a1b2", "x.htm") << "a1b2"
                                              << ""
                                              << "/x.htm" << false;
        // Token and version come back in lower case, whatever the case in the address. With no
        // path between the archive and its query, the path is read as "/".
        QTest::newRow("root with a query") << QUrl("mht://course/A1B2.V7?x=1") << "a1b2"
                                           << "v7"
                                           << "/?x=1" << false;
        QTest::newRow("another version") << PageAddress::WithVersion(page, "v8") << "a1b2"
                                         << "v8"
                                         << "/img/x%20y.png?q=1" << false;
        // The /_part/3 in front is still there when the path is read back; taking it off is the
        // work of WithoutDuplicatePrefix, tested below.
        QTest::newRow("duplicate part") << PageAddress::InArchiveOf(page, PageAddress::DuplicatePath(3, "/a.htm"))
                                        << "a1b2"
                                        << "v7"
                                        << "/_part/3/a.htm" << false;
        // The shape is right and the host is not "course", so there is no token and the address
        // counts as no course address. The path is cut the same way all the same, and the next row
        // does this for a foreign scheme.
        QTest::newRow("another host of ours") << QUrl("mht://elsewhere/a1b2.v7/x") << ""
                                              << ""
                                              << "/x" << false;
        QTest::newRow("another scheme") << QUrl("http://course/a1b2.v7/x") << ""
                                        << ""
                                        << "/x" << false;
        // Our own pages are made from a page's address, yet give no token when they are read, so
        // they cannot be mistaken for a request for a part.
        QTest::newRow("missing page") << PageAddress::MissingPageUrl(page) << ""
                                      << ""
                                      << "/" << true;
        QTest::newRow("render ended") << PageAddress::RenderEndedUrl(page, 2, 9) << ""
                                      << ""
                                      << "/" << true;
    }

    void addressesReadBack()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, token);
        QFETCH(QString, version);
        QFETCH(QString, pathInArchive);
        QFETCH(bool, ownPage);
        QCOMPARE(PageAddress::TokenOf(url), token);
        QCOMPARE(PageAddress::VersionOf(url), version);
        // For our own pages the path is not compared; the "/" in those two rows just fills the
        // column.
        if (!ownPage)
            QCOMPARE(PageAddress::PathInArchive(url), pathInArchive);
        QCOMPARE(PageAddress::IsOwnPage(url), ownPage);
        // Having a token and being a course address are the same thing in every row, so the table
        // needs no column for it.
        QCOMPARE(PageAddress::IsCourseAddress(url), !token.isEmpty());
    }

    // The addresses that carry something inside them give it back whole.
    void addressesCarryTheirContent()
    {
        const QUrl page = PageAddress::ArchiveUrl("a1b2.v7", "/index.htm");
        // Chosen for what breaks when one URL is put inside another: a query with &, letters
        // outside ASCII beside a %20, steps upwards with a fragment, and a scheme without slashes.
        // Lost or doubled encoding would make the URL that comes back differ.
        for (const char *reference :
             {"http://site/x.png?a=1&b=2", "/dir/файл%20x.png", "../../x.png#top", "cid:img1@x"}) {
            const QUrl asked(QString::fromUtf8(reference), QUrl::TolerantMode);
            const QUrl deferred = PageAddress::DeferredUrl(page, asked);
            // The carrier has to keep the page's token and version, since the reference can be
            // resolved only in that archive.
            QCOMPARE(PageAddress::TokenOf(deferred), "a1b2");
            QCOMPARE(PageAddress::VersionOf(deferred), "v7");
            // The reader takes the path within the archive and not the whole URL, which is also
            // how the server can tell a deferred request from one for a part.
            const std::optional<QUrl> back = PageAddress::DeferredReference(PageAddress::PathInArchive(deferred));
            QVERIFY2(back, reference);
            QCOMPARE(*back, asked);
        }
        QVERIFY(!PageAddress::DeferredReference("/img/x.png"));
        // The number may have several digits, and the query after the path is kept. The prefix
        // counts only at the very start and with a path behind it: /a/_part/3/b.htm and /_part/3
        // both give an empty string.
        QCOMPARE(PageAddress::WithoutDuplicatePrefix(PageAddress::DuplicatePath(12, "/a/b.htm?x")), "/a/b.htm?x");
        QCOMPARE(PageAddress::WithoutDuplicatePrefix("/a/_part/3/b.htm"), QString());
        QCOMPARE(PageAddress::WithoutDuplicatePrefix("/_part/3"), QString());
        const QUrl missing = PageAddress::MissingPageUrl(PageAddress::InArchiveOf(page, "/gone.htm"));
        const QUrl ended = PageAddress::RenderEndedUrl(page, 2, 9);
        // The two kinds of notice must not be taken for each other, and an address of the course
        // that merely has "missing" in a token's place is neither.
        QVERIFY(PageAddress::IsMissingPage(missing) && !PageAddress::IsRenderEnded(missing));
        QVERIFY(PageAddress::IsRenderEnded(ended) && !PageAddress::IsMissingPage(ended));
        QVERIFY(!PageAddress::IsMissingPage(QUrl("mht://course/missing")));
    }

    void ourNotices()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/Введение.mht";
        QVERIFY(Write(path, OfficeArchive()));
        ArchiveRegistry registry;
        ArchiveCache cache;
        ArchiveServer server(registry, cache);
        // No part of this archive is called gone.htm, and the archive is not parsed in this test
        // before the notices are asked for.
        const QUrl page = registry.PageUrl(path).resolved(QUrl("./C:/8CB3C889/gone.htm"));
        for (const QUrl &notice : {PageAddress::RenderEndedUrl(page, 2, 9), PageAddress::MissingPageUrl(page)}) {
            // TryServe answers here with nothing parsed: the text of a notice needs the file's
            // name, which the address leads to, and not the archive. A notice about a failed page
            // therefore does not depend on that page being loadable.
            const std::optional<ServeDecision> answer = server.TryServe(notice);
            QVERIFY(answer);
            QCOMPARE(answer->kind, ServeDecision::ErrorPage);
            QVERIFY(QString::fromUtf8(answer->data).contains("Введение.mht"));
        }
        QVERIFY(QString::fromUtf8(server.Serve(PageAddress::MissingPageUrl(page)).data).contains("«gone.htm»"));
    }

    // Which references of a page or style sheet are given new addresses, and
    // what is left as it is written.
    void rewrittenReferences_data()
    {
        // The map used below puts "m/" before a reference and "base:" before that of a base
        // element, so "/x.png" comes out as "m//x.png" with two slashes. Where the map gives
        // nothing, the text must stay byte for byte as it was.
        QTest::addColumn<bool>("css");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("rewritten");
        QTest::newRow("picture, quoted") << false << QByteArray("<img alt=\"a\" src=\"/x.png\">")
                                         << QByteArray("<img alt=\"a\" src=\"m//x.png\">");
        // A value that is replaced is always written in double quotes, whatever it had before; the
        // rest of the tag, the upper case of IMG SRC included, is kept.
        QTest::newRow("picture, unquoted and single-quoted")
            << false << QByteArray("<IMG SRC=/x.png><img src='y.png' id=p>")
            << QByteArray("<IMG SRC=\"m//x.png\"><img src=\"m/y.png\" id=p>");
        // The map gets /p?a=1&b=(2), with the entity undone. On the way back & is written as %26
        // and the brackets as %28 and %29, so the value needs no entity and cannot end a url()
        // early. The ? and the = stay.
        QTest::newRow("entities undone, awkward bytes encoded") << false << QByteArray("<img src=\"/p?a=1&amp;b=(2)\">")
                                                                << QByteArray("<img src=\"m//p?a=1%26b=%282%29\">");
        QTest::newRow("style sheet link, table background, frame, base")
            << false
            << QByteArray("<link rel=stylesheet href=s.css><td background=b.gif><iframe src=f.htm><base href=d/>")
            << QByteArray("<link rel=stylesheet href=\"m/s.css\"><td background=\"m/b.gif\"><iframe src=\"m/f.htm\">"
                          "<base href=\"base:d/\">");
        // These reach the map as links, for which it gives nothing unless they begin with "self#".
        // Then mid(4) leaves "#tasks", a jump within the page that needs no request.
        QTest::newRow("links to pages left alone, one within the page itself not")
            << false << QByteArray("<a href=\"/x.htm\">x</a><area href=/y.htm><form action=/z><a href=self#tasks>")
            << QByteArray("<a href=\"/x.htm\">x</a><area href=/y.htm><form action=/z><a href=\"#tasks\">");
        QTest::newRow("anchors and empty values left alone")
            << false << QByteArray("<img src=\"#p\"><img src=\"\"><img src>")
            << QByteArray("<img src=\"#p\"><img src=\"\"><img src>");
        // Each address of the list is replaced by itself; the widths after them and the uneven
        // blanks around the commas are kept.
        QTest::newRow("list of pictures") << false << QByteArray("<img srcset=\"a.png 1x, b.png 2x,c.png\">")
                                          << QByteArray("<img srcset=\"m/a.png 1x, m/b.png 2x,m/c.png\">");
        // In the attribute the quotes inside url() are dropped, as the address is encoded far
        // enough to stand without them. An @import with a plain string keeps its string form.
        QTest::newRow("style attribute and element")
            << false
            << QByteArray(
                   "<p style=\"background: url('/a.png')\"><style>@import \"i.css\"; p{background:url(b.png)}</style>")
            << QByteArray("<p style=\"background: url(m//a.png)\"><style>@import \"m/i.css\"; "
                          "p{background:url(m/b.png)}</style>");
        QTest::newRow("comments, scripts and text left alone")
            << false
            << QByteArray("<!-- <img src=a.png> --><script>x='<img src=b.png>'</script><title><img src=c.png></title>")
            << QByteArray("<!-- <img src=a.png> --><script>x='<img src=b.png>'</script><title><img src=c.png></title>");
        // URL( b.png ) comes out in lower case and without blanks, which means the same in CSS.
        // The comment, the quoted string and myurl(), another function whose name just ends in
        // url, are not references and are left.
        QTest::newRow("style sheet") << true
                                     << QByteArray(
                                            "@import url(\"a.css\");/* url(x.png) */ p { background: URL( b.png ) }"
                                            " q::after { content: \"url(c.png)\" } r { src: myurl(d.png) }")
                                     << QByteArray(
                                            "@import url(m/a.css);/* url(x.png) */ p { background: url(m/b.png) }"
                                            " q::after { content: \"url(c.png)\" } r { src: myurl(d.png) }");
        // A string or url() that does not end is left alone: where the address stops is not known,
        // and a guess could swallow the rest of the sheet.
        QTest::newRow("unclosed to the end")
            << true << QByteArray("p { background: url(\"a.png") << QByteArray("p { background: url(\"a.png");
        // The bytes C2 E2 are read in the page's charset, windows-1251, as two letters and written
        // as their UTF-8, %D0%92%D0%B2. This is one of the two forms the index finds, as
        // officePaths shows.
        QTest::newRow("Cyrillic name in the page's charset")
            << false << QByteArray("<img src=\"\xc2\xe2.png\">") << QByteArray("<img src=\"m/%D0%92%D0%B2.png\">");
    }
    void rewrittenReferences()
    {
        QFETCH(bool, css);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, rewritten);
        // An empty optional means "leave as written", which differs from mapping a reference to
        // the same text: that would still add quotes and encoding.
        const ReferenceMap map = [](const QString &reference, ReferenceKind kind) -> std::optional<QString> {
            if (kind == ReferenceKind::Link)
                return reference.startsWith("self#") ? std::optional<QString>(reference.mid(4)) : std::nullopt;
            return (kind == ReferenceKind::Base ? QStringLiteral("base:") : QStringLiteral("m/")) + reference;
        };
        QCOMPARE(css ? RewriteCssReferences(text, "windows-1251", map)
                     : RewriteHtmlReferences(text, "windows-1251", map),
                 rewritten);
        // Text that is not ASCII-compatible is not looked into.
        QCOMPARE(RewriteHtmlReferences(text, "utf-16le", map), text);
    }

    // A page of nothing but tiny references grows by a bounded amount.
    void rewritingStaysBounded()
    {
        // Twelve bytes repeated 200000 times are 2400000 bytes. With every address replaced a tag
        // would have 53 bytes and the page 10600000, while the limit checked below is 2 * 2400000
        // + 1048576 = 5848576. The start has to be rewritten and the end left as it was, so the
        // rewriting stops on the way and the text after that point is still there in full.
        const QByteArray html = QByteArray("<img src=/a>").repeated(200000);
        const ReferenceMap map = [](const QString &, ReferenceKind) -> std::optional<QString> {
            return QStringLiteral("mht://course/a0123456789abcdef.01234567/a");
        };
        const QByteArray rewritten = RewriteHtmlReferences(html, "utf-8", map);
        QVERIFY(rewritten.startsWith("<img src=\"mht://course/"));
        QVERIFY(rewritten.size() <= 2 * html.size() + (1 << 20));
        QVERIFY(rewritten.endsWith("<img src=/a>"));
    }

    // Two archives that hold different parts under the same addresses: each
    // page is served with references that name its own archive, in whatever
    // form the page wrote them, and they give that archive's parts. Our
    // request handling, applied to them, changes nothing.
    void eachArchiveItsOwnAddresses()
    {
        // `own` is put at the end of each picture's bytes and is the one difference between the
        // two archives. A picture taken from the wrong archive gives itself away by its last
        // character.
        auto site = [](const QByteArray &own) {
            return Mime(
                Related(), "b",
                {{"Content-Location: http://localhost/lab/page.html\nContent-Type: text/html",
                  "<link rel=stylesheet href=\"http://localhost/res/s.css\"><img src=\"http://localhost/res/a.png\">"
                  "<img src=\"/res/b.png\"><img src=\"../../res/c.png\"><img src=\"cid:d@x\">"
                  "<img src=\"e.png\"><img src=\"http://elsewhere.org/f.png\">"},
                 {"Content-Location: http://localhost/res/s.css\nContent-Type: text/css",
                  "@import \"/res/t.css\"; p { background: url(/res/b.png) }"},
                 {"Content-Location: http://localhost/res/t.css\nContent-Type: text/css", "q {}"},
                 {"Content-Location: http://localhost/res/a.png\nContent-Type: image/png", "a" + own},
                 {"Content-Location: http://localhost/res/b.png\nContent-Type: image/png", "b" + own},
                 {"Content-Location: http://localhost/res/c.png\nContent-Type: image/png", "c" + own},
                 {"Content-ID: <d@x>\nContent-Type: image/png", "d" + own},
                 {"Content-Location: http://localhost/lab/e.png\nContent-Type: image/png", "e" + own}});
        };
        ServedFolder folder;
        QVERIFY(folder.Write("one.mht", site("1")));
        QVERIFY(folder.Write("two.mht", site("2")));
        ArchiveServer &server = folder.server;
        for (const QString name : {"one", "two"}) {
            const QUrl page = server.Serve(folder.PageUrl(name + ".mht")).target;
            const QString token = PageAddress::TokenOf(page);
            QCOMPARE(server.Serve(page).kind, ServeDecision::Content);
            QByteArray html = server.Serve(page).data;
            // The first segment of the page's path is the token with its version, so this asks for
            // /res/s.css within the same archive by a full path, without relying on the references
            // under test.
            QByteArray css =
                server.Serve(page.resolved(QUrl("/" + page.path().section('/', 1, 1) + "/res/s.css"))).data;
            QStringList references;
            // Three forms, three groups: an attribute, a url() and an @import with a string. One
            // group matches at a time and the others are empty, so joining them below gives the
            // address that was found.
            static const QRegularExpression written("(?:src|href)=\"([^\"]*)\"|url\\(([^)]*)\\)|@import \"([^\"]*)\"");
            for (const QByteArray &text : {html, css})
                for (auto it = written.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    references << m.captured(1) + m.captured(2) + m.captured(3);
                }
            // The sheet, a to e, the address elsewhere (as written); the sheet's import and picture.
            QCOMPARE(references.size(), 9);
            // A reference that is already relative to the page and finds its part needs no new
            // address and is left as written.
            QVERIFY(references.contains("e.png"));
            QVERIFY(references.contains("http://elsewhere.org/f.png"));
            for (const QString &reference : references) {
                const QUrl url = page.resolved(QUrl(reference));
                if (url.host() == "elsewhere.org")
                    continue;
                // The token is checked before anything is served, so that a mix-up of the archives
                // shows as such and not merely as wrong bytes.
                QCOMPARE(PageAddress::TokenOf(url), token);
                // Nothing to return means nothing to change: the address is already in its page's
                // archive.
                QCOMPARE(server.IntoArchiveOf(url, page), std::nullopt);
                const ServeDecision part = server.Serve(url);
                QCOMPARE(part.kind, ServeDecision::Content);
                // The style sheets are the same in both archives and carry no mark, so only the
                // pictures are compared.
                if (part.contentType == "image/png")
                    QCOMPARE(part.data.right(1), name == "one" ? QByteArray("1") : QByteArray("2"));
            }
        }
    }

    // A page's <base> naming a folder of the saved site: the references made
    // under it give the archive's parts (only the first <base> counts).
    void baseOfTheSavedSite()
    {
        ServedFolder folder;
        QVERIFY(folder.Write("based.mht",
                             Mime(Related(), "b",
                                  {{"Content-Location: http://localhost/lab/page.html\nContent-Type: text/html",
                                    "<base href=\"http://localhost/res/\"><base href=\"http://localhost/other/\">"
                                    "<img src=\"a.png\"><img src=\"/res/a.png\">"},
                                   {"Content-Location: http://localhost/res/a.png\nContent-Type: image/png", "a"}})));
        // The base element is rewritten when the page is served, so the base is read out of the
        // served HTML and not taken from the source.
        const QUrl page = folder.server.Serve(folder.PageUrl("based.mht")).target;
        const QByteArray html = folder.server.Serve(page).data;
        // Cutting the text at the quotes puts the attribute values at the odd places: 1 is the
        // first base, 3 the second, 5 "a.png", and 7 the root-relative picture.
        const QUrl base = page.resolved(QUrl::fromEncoded(html.split('"').value(1)));
        QCOMPARE(PageAddress::InArchiveOf(page, "/res/"), base);
        // The second base is left as written, since browsers ignore it. "a.png" is left too: it is
        // right as soon as the first base points into the archive.
        QVERIFY(html.contains("<base href=\"http://localhost/other/\"><img src=\"a.png\">"));
        QCOMPARE(folder.server.Serve(base.resolved(QUrl("a.png"))).data, QByteArray("a"));
        QCOMPARE(folder.server.Serve(base.resolved(QUrl::fromEncoded(html.split('"').value(7)))).data, QByteArray("a"));
    }

    // A page's address never grows with what its archive says: one whose
    // location is longer than the engine takes is served at a short one.
    void absurdLocation()
    {
        // The letter takes two bytes in UTF-8 and six characters percent-encoded, so 360000 of
        // them make 2160000 characters in a URL.
        const QByteArray location = "http://localhost/" + QString(360000, QChar(0x0416)).toUtf8() + ".html";
        ServedFolder folder;
        QVERIFY(folder.Write("long.mht",
                             Mime(Related(), "b",
                                  {{"Content-Location: " + location + "\nContent-Type: text/html",
                                    "<p>long</p><img src=\"" + location + "x.png\">"},
                                   {"Content-Location: " + location + "x.png\nContent-Type: image/png", "png"}})));
        // Both the redirect to the page and the picture's address inside it have to stay short. A
        // long one in either place would keep that part from being asked for.
        const ServeDecision first = folder.server.Serve(folder.PageUrl("long.mht"));
        QCOMPARE(first.kind, ServeDecision::Redirect);
        QVERIFY(first.target.toEncoded().size() < 4096);
        const ServeDecision page = folder.server.Serve(first.target);
        QCOMPARE(page.kind, ServeDecision::Content);
        // Five is the length of src=" in front of the address; the cut at the next quote ends it.
        const QByteArray picture = page.data.mid(page.data.indexOf("src=\"") + 5).split('"').front();
        QVERIFY(picture.size() < 4096);
        QCOMPARE(folder.server.Serve(first.target.resolved(QUrl::fromEncoded(picture))).data, QByteArray("png"));
    }

    void replacedFileIsReread_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("written over, same size") << false;
        QTest::newRow("renamed over, same size") << true;
    }
    void replacedFileIsReread()
    {
        QFETCH(bool, rename);
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.mht";
        // Both contents have the same length, so the size of the file gives no hint that it
        // changed.
        QVERIFY(Write(path, Mime(Related(), "b", {{"Content-Type: text/html", "<p>AAAA</p>"}})));
        ArchiveCache cache;
        // The shared pointer keeps the first archive alive after the cache has let go of it, so
        // its version can still be compared at the end.
        const auto first = cache.Load(path).value();
        QVERIFY(Replace(path, Mime(Related(), "b", {{"Content-Type: text/html", "<p>BBBB</p>"}}), rename));
        // Without this the cache would go on answering from its last look at the file, as
        // oneLookPerCommand shows. After it, Peek finds the file changed and gives nothing, since
        // it does not parse; Load reads the new one.
        cache.BeginCommand();
        QCOMPARE(cache.Peek(path), nullptr);
        const auto second = cache.Load(path).value();
        QCOMPARE(second->archive.parts[0].data.Decoded(), QByteArray("<p>BBBB</p>"));
        // Its pages get addresses of their own, never those of the file before.
        QVERIFY(!second->version.isEmpty());
        // The version is part of the page's address. If it stayed the same, what the engine holds
        // for the old address could be shown for the new file.
        QVERIFY(second->version != first->version);
        // With the file gone, the archive parsed from it must not be given any more: Peek has
        // nothing and Load reports an error.
        QVERIFY(QFile::remove(path));
        cache.BeginCommand();
        QCOMPARE(cache.Peek(path), nullptr);
        QVERIFY(!cache.Load(path).has_value());
    }

    // A file is looked at once per command: the parts a page asks for come
    // from what that look found, even when the file is replaced meanwhile.
    void oneLookPerCommand()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/p.mht";
        QVERIFY(Write(path, OfficeArchive()));
        int looks = 0;
        // The last argument replaces the look at the file, so that looks can be counted while
        // StampOf still gives the real answer.
        ArchiveCache cache(4, qint64(256) << 20, LoadArchiveFile, [&](const QString &file) {
            ++looks;
            return StampOf(file);
        });
        QCOMPARE(cache.Peek(path), nullptr); // nothing kept: nothing to look at
        QCOMPARE(looks, 0);
        const auto first = cache.Load(path).value();
        QVERIFY(Replace(path, BrowserArchive(), true));
        // The file holds another archive by now, yet the very same object is returned: pointers
        // are compared here, not contents. A page and its pictures thus come from one state of the
        // file.
        QCOMPARE(cache.Peek(path), first);
        QCOMPARE(cache.Load(path).value(), first);
        QCOMPARE(looks, 1);
        cache.BeginCommand();
        // The new command allows one more look, which finds the file replaced; this is the second
        // and last one counted.
        QCOMPARE(cache.Peek(path), nullptr);
        QCOMPARE(looks, 2);
    }

    void oneParsePerFileAtATime()
    {
        std::atomic<int> parses = 0, running = 0, overlapping = 0;
        const QByteArray bytes = OfficeArchive();
        ArchiveCache cache(4, qint64(256) << 20, [&](const QString &) {
            ++parses;
            // Counts a parse that starts while another has not ended yet.
            if (++running > 1)
                ++overlapping;
            // Long enough for the other threads to ask for the file while the first still parses;
            // with an instant parse they would find it in the cache and the waiting would not be
            // tested.
            QThread::msleep(50); // a parse that takes a while
            --running;
            return ParseArchive(bytes);
        });
        QTemporaryDir dir;
        QVERIFY(Write(dir.path() + "/p.mht", bytes));
        QThreadPool pool;
        // Set by hand because the pool otherwise has as many threads as the machine has cores, and
        // on a small one the loads would run one after another.
        pool.setMaxThreadCount(8);
        std::atomic<int> loaded = 0;
        // The tasks use the locals by reference, which holds because waitForDone returns only when
        // all of them have ended.
        for (int i = 0; i < 8; ++i)
            pool.start([&] {
                if (cache.Load(dir.path() + "/p.mht").has_value())
                    ++loaded;
            });
        pool.waitForDone();
        QCOMPARE(loaded.load(), 8);
        QCOMPARE(parses.load(), 1);
        QCOMPARE(overlapping.load(), 0);
    }

    // A parse that throws (out of memory on a large archive, say) gives the
    // reader our page naming the file, and leaves the file loadable.
    void parseThatThrows_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("says");
        // The expected words are pieces of the Russian text shown to the reader, so rewording that
        // page means changing these rows too.
        QTest::newRow("out of memory") << 0 << "памяти";
        QTest::newRow("any other exception") << 1 << "внутренняя ошибка";
    }
    void parseThatThrows()
    {
        QFETCH(int, fault);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.path() + "/Работа.mht";
        QVERIFY(Write(path, OfficeArchive()));
        std::atomic<bool> throws = true;
        ArchiveCache cache(4, qint64(256) << 20, [&](const QString &file) -> ParseResult {
            // exchange returns the old value and sets the new one in a single step: the first load
            // throws and later ones parse the file as usual.
            if (throws.exchange(false)) {
                if (fault == 0)
                    throw std::bad_alloc();
                // An int is not a std::exception, so only a handler for everything stops it.
                throw 42;
            }
            return LoadArchiveFile(file);
        });
        ArchiveRegistry registry;
        ArchiveServer server(registry, cache);
        const QUrl pageUrl = registry.PageUrl(path);

        // On a thread of its own, as the pool runs it: an exception leaving it would end the test.
        ServeDecision failed;
        std::unique_ptr<QThread> task(QThread::create([&] { failed = server.ServeOffThread(pageUrl); }));
        task->start();
        // The limit makes a load that does not end fail the test instead of blocking the run.
        // `failed` is read only after this, when the thread no longer writes to it.
        QVERIFY(task->wait(QDeadlineTimer(20000)));
        QCOMPARE(failed.kind, ServeDecision::ErrorPage);
        const QString page = QString::fromUtf8(failed.data);
        QVERIFY(page.contains("Работа.mht"));
        QVERIFY2(page.contains(says), qPrintable(page));

        // The throw did not leave the file marked as being parsed: this load ends.
        QCOMPARE(server.Serve(pageUrl).kind, ServeDecision::Redirect);
    }

    // A request off the user-interface thread asks the store once, whether
    // the archive is parsed already or not.
    void serveLooksUpOnce()
    {
        // Both calls count on the same counter and are passed on to a real cache. A server that
        // tried Peek first and then Load would come to 2 for a file not parsed yet.
        struct CountingStore : ArchiveStore {
            ArchiveCache cache;
            int looks = 0;
            ArchiveOrError Load(const QString &path) override
            {
                ++looks;
                return cache.Load(path);
            }
            std::shared_ptr<const ParsedArchive> Peek(const QString &path) override
            {
                ++looks;
                return cache.Peek(path);
            }
        } store;
        QTemporaryDir dir;
        QVERIFY(Write(dir.path() + "/p.mht", OfficeArchive()));
        ArchiveRegistry registry;
        ArchiveServer server(registry, store);
        const QUrl pageUrl = registry.PageUrl(dir.path() + "/p.mht");
        // The two rounds differ by what the first leaves behind: it starts with an empty cache,
        // and the second finds the archive kept. The counter is set back in between, so each round
        // must come to exactly 1.
        for (const char *state : {"not parsed", "parsed"}) {
            store.looks = 0;
            QCOMPARE(server.Serve(pageUrl).kind, ServeDecision::Redirect);
            QVERIFY2(store.looks == 1, state);
        }
    }

    void byteBudgetKeepsTheNewest()
    {
        QTemporaryDir dir;
        // One body is 4000 bytes and the budget 6000, so one archive fits and two, with 8000, do
        // not. Each load pushes out the one before, and c, the last, remains.
        const QByteArray big = Mime(Related(), "b", {{"Content-Type: text/html", QByteArray(4000, 'x')}});
        for (const char *name : {"a", "b", "c"})
            QVERIFY(Write(dir.path() + "/" + name + ".mht", big));
        ArchiveCache cache(8, 6000);
        for (const char *name : {"a", "b", "c"})
            cache.Load(dir.path() + "/" + name + ".mht");
        QCOMPARE(cache.Peek(dir.path() + "/a.mht"), nullptr);
        QCOMPARE(cache.Peek(dir.path() + "/b.mht"), nullptr);
        QVERIFY(cache.Peek(dir.path() + "/c.mht"));
    }

    // One verdict for every reference a page makes, however it reaches us;
    // a redirect's target asked again is served as it is (the engine
    // redirecting its own redirect crashed it).
    void oneVerdictForEveryReference_data()
    {
        // The same reference can get different verdicts, depending on whether a part, the page
        // itself or a frame asks. `kind` says what happens to it, and `leadsTo` where a redirect
        // ends or whether a refusal counts as outside.
        QTest::addColumn<QString>("reference");
        QTest::addColumn<Asked>("asked");
        QTest::addColumn<ReferenceVerdict::Kind>("kind");
        QTest::addColumn<QString>("leadsTo"); // the bytes served there, or "missing", "sibling"; for Blocked "outside"
        const auto row = [](const char *name, const char *reference, Asked asked, ReferenceVerdict::Kind kind,
                            const char *leadsTo = "") {
            QTest::newRow(name) << QString(reference) << asked << kind << QString(leadsTo);
        };
        using V = ReferenceVerdict;
        row("request: its own part", "a.png", Asked::Request, V::AsIs);
        row("request: part by its saved address", "http://localhost/lab/a.png", Asked::Request, V::Redirected, "A");
        row("request: part by Content-ID", "cid:c@x", Asked::Request, V::Redirected, "C");
        // Resolved against the page, a leading slash also drops the segment with the token, so the
        // address no longer names an archive and has to be led back into it.
        row("request: root-relative", "/lab/a.png", Asked::Request, V::Redirected, "A");
        row("request: inline", "data:image/png;base64,AA==", Asked::Request, V::AsIs);
        row("request: the network", "http://example.com/x.png", Asked::Request, V::Blocked, "outside");
        row("request: unknown Content-ID", "cid:none@x", Asked::Request, V::Blocked, "outside");
        row("request: other scheme", "ftp://localhost/lab/a.png", Asked::Request, V::Blocked, "outside");
        // Fetched as a part, the document is let through; the same one opened as a page or in a
        // frame is blocked further down, because there the view would start a download.
        row("request: a document as a part", "doc.pdf", Asked::Request, V::AsIs);
        row("page: its own part", "a.png", Asked::Page, V::AsIs);
        // A missing page is led to our notice, while the frame row below leaves the request as it
        // is.
        row("page: part not held", "none.html", Asked::Page, V::Redirected, "missing");
        row("page: root-relative", "/lab/a.png", Asked::Page, V::Redirected, "A");
        // `leadsTo` is empty here, and for a blocked row that is checked as well: the document is
        // in the archive, so the refusal must not be marked as outside.
        row("page: a document the view would download", "doc.pdf", Asked::Page, V::Blocked);
        row("page: sibling page", "file:///C:/site/two.mht", Asked::Page, V::Redirected, "sibling");
        row("page: the network", "https://example.com/", Asked::Page, V::Blocked, "outside");
        // An inline address is fine for a part and for a frame and blocked for the page as a
        // whole.
        row("page: inline", "data:text/html,x", Asked::Page, V::Blocked);
        row("page: by Content-ID", "cid:c@x", Asked::Page, V::AsIs);
        row("page: blank", "about:blank", Asked::Page, V::AsIs);
        row("frame: part not held", "none.html", Asked::Frame, V::AsIs);
        row("frame: a document the view would download", "doc.pdf", Asked::Frame, V::Blocked);
        row("frame: inline", "data:text/html,x", Asked::Frame, V::AsIs);
        row("frame: part by its saved address", "http://localhost/lab/a.png", Asked::Frame, V::Redirected, "A");
    }
    void oneVerdictForEveryReference()
    {
        QFETCH(QString, reference);
        QFETCH(Asked, asked);
        QFETCH(ReferenceVerdict::Kind, kind);
        QFETCH(QString, leadsTo);
        ServedFolder folder;
        QVERIFY(folder.Write("one.mht", JudgedArchive()));
        QVERIFY(folder.Write("two.mht", JudgedArchive()));
        const QUrl page = folder.server.Serve(folder.PageUrl("one.mht")).target;
        const QUrl url = page.resolved(QUrl(reference));

        const ReferenceVerdict verdict = Judge(folder.server, url, page, asked);
        QCOMPARE(verdict.kind, kind);
        // A refusal has to give a reason, since that text is what goes to the log.
        if (kind == ReferenceVerdict::Blocked) {
            QVERIFY(!verdict.reason.isEmpty());
            QCOMPARE(verdict.outside, leadsTo == "outside");
            return;
        }
        if (kind == ReferenceVerdict::AsIs)
            return;
        if (leadsTo == "missing")
            QVERIFY(PageAddress::IsMissingPage(verdict.target));
        else if (leadsTo == "sibling")
            QCOMPARE(verdict.target, folder.PageUrl("two.mht"));
        else
            QCOMPARE(folder.server.Serve(verdict.target).data, leadsTo.toLatin1());
        // Asked again in any of the three ways, the target must pass unchanged, or one redirect
        // would lead to another.
        for (const Asked again : {Asked::Request, Asked::Frame, Asked::Page})
            QCOMPARE(Judge(folder.server, verdict.target, page, again).kind, ReferenceVerdict::AsIs);
    }

    // Before the archive is parsed a reference is sent on to be resolved by
    // a request that may parse; that request is not redirected again.
    void verdictBeforeParsing()
    {
        ServedFolder folder;
        QVERIFY(folder.Write("one.mht", JudgedArchive()));
        // The address is put together by hand and not taken from Serve, so that the archive stays
        // unparsed through the whole loop.
        const QUrl page = folder.PageUrl("one.mht").resolved(QUrl("lab/page.html"));
        for (const char *reference : {"http://localhost/lab/a.png", "http://example.com/x.png", "cid:c@x"}) {
            const ReferenceVerdict verdict = Judge(folder.server, QUrl(reference), page, Asked::Request);
            QCOMPARE(verdict.kind, ReferenceVerdict::Redirected);
            QVERIFY(PageAddress::DeferredReference(PageAddress::PathInArchive(verdict.target)));
            QCOMPARE(Judge(folder.server, verdict.target, page, Asked::Request).kind, ReferenceVerdict::AsIs);
        }
    }

    // What the user-interface thread is answered with comes from what is
    // decoded already: a part still encoded is not read to answer at once,
    // nor to learn that another is missing.
    void answeredAtOnceOnlyFromWhatIsDecoded()
    {
        const QByteArray picture = "picture bytes";
        // The picture is stored as base64, so it cannot be served without a read and a decoding
        // step, and the read is counted.
        auto source = std::make_shared<CountingSource>(picture.toBase64());
        MhtArchive archive;
        archive.root = 0;
        archive.parts.push_back({"text/html",
                                 "utf-8",
                                 "http://localhost/lab/page.html",
                                 {},
                                 PartContent(QByteArray("<img src=\"a.png\">"))});
        // Asking for 100 bytes gives just the 20 there are, 13 bytes of picture in base64, and so
        // the length of the part. This call counts as a read, which is why the counter is set to 0
        // afterwards.
        archive.parts.push_back({"image/png",
                                 {},
                                 "http://localhost/lab/a.png",
                                 {},
                                 PartContent(source, 0, source->Span(0, 100).size(), PartContent::Encoding::Base64)});
        source->reads = 0;
        OneArchiveStore store(MakeParsedArchive("/nowhere/one.mht", std::move(archive), "v1"));
        ArchiveRegistry registry;
        ArchiveServer server(registry, store);

        // No Serve is needed first: the store gives out the archive at once. The path leads to no
        // file, so nothing here can come from the disk.
        const std::optional<ServeDecision> opened = server.TryServe(registry.PageUrl("/nowhere/one.mht"));
        QVERIFY(opened);
        QCOMPARE(opened->kind, ServeDecision::Redirect);
        const QUrl page = opened->target;
        const std::optional<ServeDecision> html = server.TryServe(page);
        QVERIFY(html);
        QCOMPARE(html->kind, ServeDecision::Content);
        QVERIFY(html->data.contains("a.png"));
        const QUrl pictureUrl = page.resolved(QUrl("a.png"));
        const QUrl missing = page.resolved(QUrl("none.png"));
        // No answer means "ask off this thread", not "not there". For the missing picture the
        // index alone is enough, so NotFound comes at once.
        QCOMPARE(server.TryServe(pictureUrl), std::nullopt);
        QVERIFY(server.TryServe(missing));
        QCOMPARE(server.TryServe(missing)->kind, ServeDecision::NotFound);
        QVERIFY(server.MissingNow(missing));
        QVERIFY(!server.MissingNow(pictureUrl));
        // Judging a page needs to know whether the part is there and of what type, not its bytes.
        // The part still encoded passes, and the missing one leads to our notice.
        QCOMPARE(Judge(server, pictureUrl, page, Asked::Page).kind, ReferenceVerdict::AsIs);
        QCOMPARE(Judge(server, missing, page, Asked::Page).kind, ReferenceVerdict::Redirected);
        // Covers everything above, both verdicts and MissingNow included.
        QCOMPARE(source->reads.load(), 0);

        // Off that thread the part is decoded.
        const ServeDecision served = server.ServeOffThread(pictureUrl);
        QCOMPARE(served.kind, ServeDecision::Content);
        QCOMPARE(served.data, picture);
        QVERIFY(source->reads > 0);
    }

    // A teacher can learn why a request was refused: its reason is logged
    // when the category is turned on, and nothing is said by default.
    void blockedRequestsSayWhy()
    {
        ServedFolder folder;
        QVERIFY(folder.Write("one.mht", JudgedArchive()));
        const QUrl page = folder.server.Serve(folder.PageUrl("one.mht")).target;
        const QUrl elsewhere("http://example.com/x.png");
        // Installed after the page was served, so that the lines caught come from the verdicts
        // alone.
        LogCatcher log;
        LogCatcher::lines.clear();
        // One request that is refused and one that is not. With the category on, exactly one line
        // may come of the two.
        const auto judge = [&] {
            QCOMPARE(Judge(folder.server, elsewhere, page, Asked::Request).kind, ReferenceVerdict::Blocked);
            QCOMPARE(Judge(folder.server, page.resolved(QUrl("a.png")), page, Asked::Request).kind,
                     ReferenceVerdict::AsIs);
        };
        judge();
        QCOMPARE(LogCatcher::lines, QStringList());

        QLoggingCategory::setFilterRules("textbook.serving.blocked=true");
        judge();
        // The rules are put back before the checks: a failed check leaves the test at once, and
        // the category would stay on for later tests.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(LogCatcher::lines.size(), 1);
        QVERIFY2(LogCatcher::lines[0].startsWith("textbook.serving.blocked: blocked request " + elsewhere.toString()),
                 qPrintable(LogCatcher::lines[0]));
        // The reason names the archive by its file name, which is what a teacher can look for.
        QVERIFY2(LogCatcher::lines[0].endsWith("neither a part of one.mht nor a page beside it"),
                 qPrintable(LogCatcher::lines[0]));

        LogCatcher::lines.clear();
        judge();
        QCOMPARE(LogCatcher::lines, QStringList());
    }
};

// Runs the tests with a QCoreApplication, so neither a display nor the GUI module is needed. The
// moc file has to be included below because a class with Q_OBJECT is defined in this .cpp and not
// in a header.
QTEST_GUILESS_MAIN(ServingTest)
#include "test_serving.moc"
