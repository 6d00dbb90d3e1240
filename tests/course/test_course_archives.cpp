// The twelve archives of the sample course: names the reader opens, parts its pages need,
// and text that survives the code page of office-style archives.
#include "archive_parts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

namespace {

// The reader's page table names these files; a typo here is the point of the test.
const QStringList pageFiles = {
    QStringLiteral("Введение.mht"),
    QStringLiteral("Лабораторная работа1.mht"),
    QStringLiteral("Лабораторная работа2.mht"),
    QStringLiteral("Лабораторная работа3.mht"),
    QStringLiteral("Лабораторная работа4.mht"),
    QStringLiteral("Лабораторная работа5.mht"),
    QStringLiteral("Лабораторная работа6.mht"),
    QStringLiteral("Лабораторная работа7.mht"),
    QStringLiteral("Практическая работа1.mht"),
    QStringLiteral("Практическая работа2.mht"),
    QStringLiteral("Практическая работа3.mht"),
    QStringLiteral("Список использованных источников.mht"),
};
// Paired with pageFiles by index, so both lists must keep the same length and order: index 8 joins
// "Практическая работа1.mht" to practice1.html.
const QStringList sourceFiles = {
    QStringLiteral("intro.html"),     QStringLiteral("lab1.html"),      QStringLiteral("lab2.html"),
    QStringLiteral("lab3.html"),      QStringLiteral("lab4.html"),      QStringLiteral("lab5.html"),
    QStringLiteral("lab6.html"),      QStringLiteral("lab7.html"),      QStringLiteral("practice1.html"),
    QStringLiteral("practice2.html"), QStringLiteral("practice3.html"), QStringLiteral("sources.html"),
};

// src= and href= values, quoted or not, as office programs also write them bare.
QStringList referencesIn(const QString &html)
{
    // Double-quoted, single-quoted and bare values land in groups 1, 2 and 3. A bare value ends at
    // a space, a quote or ">", so src=a.png> yields a.png.
    static const QRegularExpression re(
        QStringLiteral("\\b(?:src|href)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList values;
    auto it = re.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        values << (m.hasCaptured(1) ? m.captured(1) : m.hasCaptured(2) ? m.captured(2) : m.captured(3));
    }
    return values;
}

// Reduces text to its runs of Cyrillic letters, in order and with repeats. Tags, digits and
// punctuation drop out but also split: "Ра<b>бота</b>" gives two words, not one.
QStringList cyrillicWords(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("[\\x{0400}-\\x{04FF}]+"));
    QStringList words;
    auto it = re.globalMatch(text);
    while (it.hasNext())
        words << it.next().captured();
    return words;
}

bool holdsPart(const Archive &archive, const QUrl &base, const QString &reference)
{
    const QUrl url(reference);
    for (const ArchivePart &part : archive.parts) {
        if (url.scheme() == QLatin1String("cid")
                ? part.contentId == url.path()
                : !part.location.isEmpty() && base.resolved(QUrl(part.location)) == base.resolved(url))
            return true;
    }
    return false;
}

} // namespace

class CourseArchives : public QObject {
    Q_OBJECT

private:
    // Works only inside a test whose data function called pages(), since it fetches the "file"
    // column of the current row. Failures come back in the Archive, because a QVERIFY here would
    // leave only this helper and let the test run on.
    Archive load()
    {
        QFETCH(QString, file);
        const QString path = QDir(QStringLiteral(COURSE_DATA_DIR)).filePath(file);
        // Reported apart from other open errors so that the message names the full path; root is
        // -1, which stops the tests that check only that.
        if (!QFile::exists(path))
            return Archive{QStringLiteral("missing: ") + path, {}, {}, {}, -1};
        return readArchive(path);
    }

    static void pages()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        for (qsizetype i = 0; i < pageFiles.size(); ++i)
            QTest::newRow(qPrintable(pageFiles[i])) << pageFiles[i] << sourceFiles[i];
    }

private slots:
    void initTestCase() { initArchiveReader(); }
    void cleanupTestCase() { shutdownArchiveReader(); }

    void structure_data() { pages(); }
    void structure()
    {
        const Archive archive = load();
        QVERIFY2(archive.error.isEmpty(), qPrintable(archive.error));
        // Equal counts mean that every line feed follows a carriage return; a single bare "\n"
        // raises only the left side.
        QCOMPARE(archive.raw.count('\n'), archive.raw.count("\r\n"));
        QCOMPARE(archive.topType, QByteArray("multipart/related"));
        // Must precede the indexing below, as -1 is no valid position.
        QVERIFY(archive.root >= 0);
        const QString html = archive.parts[archive.root].text;
        // The class after the digit accepts both "<h1>" and "<h2 class=...>". This pattern is
        // case-sensitive, unlike the stylesheet one below.
        QVERIFY(html.contains(QRegularExpression(QStringLiteral("<h[1-3][\\s>]"))));
        QVERIFY(html.contains(QStringLiteral("<table")));
        QVERIFY(html.contains(QStringLiteral("<img ")));
        QVERIFY(html.contains(QRegularExpression(QStringLiteral("<link\\b[^>]*rel=\"?stylesheet"),
                                                 QRegularExpression::CaseInsensitiveOption)));
    }

    void references_data() { pages(); }
    void references()
    {
        const Archive archive = load();
        QVERIFY2(archive.root >= 0, qPrintable(archive.error));
        const ArchivePart &root = archive.parts[archive.root];
        const QUrl base(root.location);
        for (const QString &reference : referencesIn(root.text)) {
            const QUrl url(reference);
            // Links to other archives lead to pages, not to parts, so only their file name is
            // looked up in pageFiles. QUrl decodes percent escapes in path() and fileName(), so an
            // encoded Cyrillic link still matches the plain name. Any other reference must be
            // answered by a part of this archive.
            if (url.path().endsWith(QLatin1String(".mht"), Qt::CaseInsensitive))
                QVERIFY2(pageFiles.contains(url.fileName()),
                         qPrintable(QStringLiteral("link to no page: ") + reference));
            else
                QVERIFY2(holdsPart(archive, base, reference), qPrintable(QStringLiteral("no part for ") + reference));
        }
    }

    void text_data() { pages(); }
    void text()
    {
        QFETCH(QString, source);
        const Archive archive = load();
        QVERIFY2(archive.root >= 0, qPrintable(archive.error));
        const ArchivePart &root = archive.parts[archive.root];
        // Two kinds of page are accepted: without a charset in the MIME header the HTML must
        // declare utf-8 itself, and with one both header and HTML must say windows-1251.
        if (root.charset.isEmpty()) {
            QVERIFY(root.text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        } else {
            QCOMPARE(root.charset.toLower(), QByteArray("windows-1251"));
            QVERIFY(root.text.contains(QStringLiteral("charset=windows-1251\">")));
        }
        QFile file(QDir(QStringLiteral(COURSE_SOURCE_DIR)).filePath(source));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList expected = cyrillicWords(QString::fromUtf8(file.readAll()));
        // Keeps the comparison below from passing on two empty or nearly empty lists.
        QVERIFY(expected.size() > 100);
        // Compares the full sequence, so a lost, repeated, reordered or wrongly decoded word
        // fails, as does a change of letter case.
        QCOMPARE(cyrillicWords(root.text), expected);
    }
};

QTEST_GUILESS_MAIN(CourseArchives)
#include "test_course_archives.moc"
