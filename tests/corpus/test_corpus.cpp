// Every archive of the shared corpus (archives saved by other programs),
// opened in the real browser component: the page is shown, its pictures and
// style sheets come from the archive, and nothing the archive holds is asked
// for elsewhere. One row per line of MANIFEST.tsv.
#include "browser/harness/viewharness.h"

#include "browser/serving/archiveregistry.h"
#include "archive/mhtarchive.h"
#include "archive/partindex.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace browser;

namespace {

QString CorpusDir()
{
    return qEnvironmentVariable("TEXTBOOK_CORPUS", QStringLiteral(TEXTBOOK_SOURCE_DIR "/../shared/corpus"));
}

// The rows of MANIFEST.tsv, each as column name -> value.
QList<QHash<QString, QString>> ManifestRows()
{
    QList<QHash<QString, QString>> rows;
    QFile file(CorpusDir() + "/MANIFEST.tsv");
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QStringList header = QString::fromUtf8(file.readLine()).trimmed().split('\t');
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split('\t');
        QHash<QString, QString> row;
        for (int i = 0; i < header.size() && i < cells.size(); ++i)
            row.insert(header[i], cells[i]);
        rows << row;
    }
    return rows;
}

// What the page shows, from all its documents (frames included).
const char *kPageFacts = R"JS(
(function () {
  function documents(d, out) {
    out.push(d);
    for (const f of d.querySelectorAll('iframe, frame')) {
      try { if (f.contentDocument) documents(f.contentDocument, out); } catch (e) {}
    }
    return out;
  }
  const all = documents(document, []);
  const facts = { url: location.href, type: document.contentType, charset: document.characterSet,
                  text: document.body ? document.body.innerText : '', images: [], sheets: [], frames: [] };
  for (const d of all) {
    for (const img of d.images)
      facts.images.push({ src: img.currentSrc || img.src, width: img.naturalWidth, complete: img.complete });
    for (const link of d.querySelectorAll('link[rel~="stylesheet" i]')) {
      let rules = -1;
      try { rules = link.sheet ? link.sheet.cssRules.length : -1; } catch (e) { rules = -2; }
      facts.sheets.push({ href: link.href, loaded: !!link.sheet, rules: rules });
    }
  }
  for (const f of document.querySelectorAll('iframe, frame')) {
    let url = '', body = -1;
    try { url = f.contentDocument ? f.contentDocument.URL : ''; body = f.contentDocument && f.contentDocument.body ? f.contentDocument.body.childElementCount : -1; } catch (e) {}
    facts.frames.push({ src: f.src, url: url, children: body });
  }
  return JSON.stringify(facts);
})()
)JS";

// Offscreen pictures marked lazy would never load in a window this size.
const char *kLoadEverything = R"JS(
(function () {
  function documents(d, out) {
    out.push(d);
    for (const f of d.querySelectorAll('iframe, frame'))
      try { if (f.contentDocument) documents(f.contentDocument, out); } catch (e) {}
    return out;
  }
  let pending = 0;
  for (const d of documents(document, []))
    for (const img of d.images) {
      if (img.loading === 'lazy') img.loading = 'eager';
      if (!img.complete) ++pending;
    }
  return pending;
})()
)JS";

// How a reference names a part, whatever the folder: its file name, or its
// Content-ID for cid: references.
QString NameOf(const QString &reference)
{
    const QUrl url(reference);
    if (url.scheme() == "cid")
        return "cid:" + QUrl::fromPercentEncoding(url.path().toUtf8()).toCaseFolded();
    QString path = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8());
    path.replace('\\', '/');
    return path.mid(path.lastIndexOf('/') + 1).toCaseFolded();
}

// Names under which the archive holds parts of a kind, independent of how
// the server maps requests onto parts.
QSet<QString> HeldNames(const MhtArchive &archive, const std::function<bool(const MhtPart &)> &kind)
{
    QSet<QString> names;
    for (const MhtPart &part : archive.parts) {
        if (!kind(part))
            continue;
        if (!part.location.isEmpty()) {
            const QString name = NameOf(part.location);
            if (!name.isEmpty())
                names << name;
        }
        if (!part.contentId.isEmpty())
            names << "cid:" + part.contentId.toCaseFolded();
    }
    return names;
}

bool HoldsReference(const MhtArchive &archive, const QUrl &url)
{
    const QString key = PartIndex::LocationKey(url.toString());
    for (const MhtPart &part : archive.parts) {
        if (!part.location.isEmpty() && PartIndex::LocationKey(part.location) == key)
            return true;
        if (url.scheme() == "cid" && part.contentId.compare(url.path(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

class CorpusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> view_;

private slots:
    void initTestCase()
    {
        // The corpus lives beside the clone, never in it: without it there is nothing to read.
        if (!QFile::exists(CorpusDir() + "/MANIFEST.tsv"))
            QSKIP(qPrintable("no corpus: " + QDir::cleanPath(CorpusDir()) +
                             "/MANIFEST.tsv is absent (put the shared corpus there, or set TEXTBOOK_CORPUS)"));
        view_ = std::make_unique<ViewHarness>();
    }
    void cleanupTestCase() { view_.reset(); }

    void archive_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("rootLocation");
        QTest::addColumn<QString>("nonAscii");
        QTest::addColumn<QString>("images");
        const auto rows = ManifestRows();
        QVERIFY(!rows.isEmpty());
        for (const auto &row : rows) {
            // The manifest names the root only where it saw a page there.
            const QString root = row.value("root_part").startsWith("text/html")
                                     ? row.value("root_content_location").trimmed()
                                     : QString("?");
            QTest::newRow(qPrintable(row.value("file")))
                << row.value("file") << root << row.value("non_ascii") << row.value("images");
        }
    }

    void archive()
    {
        QFETCH(QString, file);
        QFETCH(QString, rootLocation);
        QFETCH(QString, nonAscii);
        QFETCH(QString, images);
        const QString path = QDir(CorpusDir()).filePath(file);
        const bool malformed = file.startsWith("malformed/");
        const int renderEndsBefore = view_->RenderEnds();

        view_->Log().Clear();
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(view_->Navigate(path), "the page did not finish loading");
        qInfo("loaded in %lld ms", clock.elapsed());
        QTRY_COMPARE_WITH_TIMEOUT(view_->Evaluate(kLoadEverything).toInt(), 0, 10000);
        const QVariantMap facts = view_->EvaluateJson(kPageFacts);
        QVERIFY(!facts.isEmpty());
        QCOMPARE(view_->RenderEnds(), renderEndsBefore);

        const QString text = facts["text"].toString();
        if (view_->View()->title() == "Страница недоступна") {
            // Our page: only for damaged files, and it names the file and the damage.
            QVERIFY2(malformed, qPrintable(text));
            QVERIFY2(text.contains(QFileInfo(path).fileName()) && text.contains("повреждён"), qPrintable(text));
            return;
        }

        const ParseResult parsed = LoadArchiveFile(path);
        QVERIFY(parsed.has_value());
        const MhtArchive &archive = parsed.value();
        const MhtPart &rootPart = archive.parts[size_t(archive.root)];

        // The root page, not one of its parts, and not empty.
        const QUrl shown(facts["url"].toString());
        QCOMPARE(shown.scheme(), QString("mht"));
        QCOMPARE(facts["type"].toString().toLatin1(), rootPart.mimeType);
        if (rootLocation != "?") {
            QCOMPARE(rootPart.mimeType, QByteArray("text/html"));
            QCOMPARE(rootPart.location, rootLocation);
        }
        const PartIndex index(archive);
        QCOMPARE(index.FindByServePath(browser::PageAddress::PathInArchive(shown)), archive.root);
        if (rootPart.mimeType == "text/html")
            QVERIFY2(!text.trimmed().isEmpty() || !facts["images"].toList().isEmpty(), "the page is empty");

        // Text in its charset: no replacement characters, no UTF-8 read as a single-byte charset.
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text.left(300)));
        static const QRegularExpression mojibake("[ÃÐÑ][\\x{0080}-\\x{00BF}]|â€");
        QVERIFY2(!text.contains(mojibake), qPrintable(text.left(300)));
        if (nonAscii.startsWith("Cyrillic")) {
            static const QRegularExpression cyrillic("[А-Яа-яЁё]{4,}");
            QVERIFY2(text.contains(cyrillic), qPrintable(text.left(300)));
        }

        // Every picture the page refers to and the archive holds is shown.
        const QSet<QString> pictures =
            HeldNames(archive, [](const MhtPart &p) { return p.mimeType.startsWith("image/"); });
        int shownPictures = 0;
        for (const QVariant &v : facts["images"].toList()) {
            const QVariantMap img = v.toMap();
            const QString src = img["src"].toString();
            if (src.isEmpty() || src.startsWith("data:") || !pictures.contains(NameOf(src)))
                continue;
            QVERIFY2(img["width"].toInt() > 0, qPrintable("picture not shown: " + src));
            ++shownPictures;
        }
        if (images == "yes" && rootPart.mimeType == "text/html")
            QVERIFY2(shownPictures > 0 || pictures.isEmpty(), "no picture of the archive is shown");

        // Every style sheet the archive holds is applied.
        const QSet<QString> sheets = HeldNames(archive, [](const MhtPart &p) { return p.mimeType == "text/css"; });
        for (const QVariant &v : facts["sheets"].toList()) {
            const QVariantMap sheet = v.toMap();
            if (!sheets.contains(NameOf(sheet["href"].toString())))
                continue;
            QVERIFY2(sheet["loaded"].toBool() && sheet["rules"].toInt() >= 0,
                     qPrintable("style sheet not applied: " + sheet["href"].toString()));
        }

        // Frames the archive holds show their document from the archive.
        const QSet<QString> pages = HeldNames(archive, [](const MhtPart &p) { return p.mimeType == "text/html"; });
        for (const QVariant &v : facts["frames"].toList()) {
            const QVariantMap frame = v.toMap();
            const QString src = frame["src"].toString();
            if (src.isEmpty() || !pages.contains(NameOf(src)))
                continue;
            QVERIFY2(frame["url"].toString().startsWith("mht://"), qPrintable("frame not from the archive: " + src));
        }

        qInfo("%d pictures, %d style sheets, %d frames; %d refused outside, %d not found inside", shownPictures,
              int(facts["sheets"].toList().size()), int(facts["frames"].toList().size()),
              int(view_->Log().blocked.size()), int(view_->Log().missing.size()));
        // Nothing the archive holds was asked for outside it or went missing.
        for (const QUrl &url : view_->Log().blocked)
            QVERIFY2(!HoldsReference(archive, url), qPrintable("held but blocked: " + url.toString()));
        const QSet<QString> held = HeldNames(archive, [](const MhtPart &) { return true; });
        for (const QUrl &url : view_->Log().missing)
            QVERIFY2(!held.contains(NameOf(url.toString())) || NameOf(url.toString()).isEmpty(),
                     qPrintable("held but not found: " + url.toString()));
    }
};

BROWSER_TEST_MAIN(CorpusTest)
#include "test_corpus.moc"
