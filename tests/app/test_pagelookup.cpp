// Courses made elsewhere: the path a command forms for a page in a folder
// named as another system wrote it, and the notice a missing page gets.
#include "app/pagecatalogue.h"
#include "browser/serving/errorpage.h"
#include "archive/mhtarchive.h"
#include "support/fixturearchive.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Checks how a page number becomes a path on disk and what the reader is told when no file answers
// to it. Both tests build a throwaway course folder, make it the current directory, ask PagePath
// for the path and hand that path to LoadArchiveFile; when the load fails, ErrorPageHtml turns the
// error into a notice whose text is searched. PagePath has to run while the course folder is
// current, since nothing else tells it where the files are. The table-driven test covers letter
// case and near names, the other a course with no Data folder.
class PageLookup : public QObject {
    Q_OBJECT

private slots:
    // The rows fall into three groups. Names that differ only in letter case still open; another
    // extension, an added sign, a blank or an underscore leaves the page missing but gets the file
    // named in the notice; another number or another page gets no mention at all.
    void pathAndNotice_data()
    {
        QTest::addColumn<QStringList>("files"); // written under the course folder
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("opens");    // relative path opened; empty when the page is missing
        QTest::addColumn<QString>("nearName"); // the file the missing-page notice names; empty for none

        const QString none;
        QTest::newRow("exact names") << QStringList{"Data/Введение.mht"} << 1 << "Data/Введение.mht" << none;
        QTest::newRow("extension in capitals") << QStringList{"Data/Введение.MHT"} << 1 << "Data/Введение.MHT" << none;
        QTest::newRow("folder and Cyrillic in another case")
            << QStringList{"data/лабораторная работа2.mht"} << 3 << "data/лабораторная работа2.mht" << none;
        QTest::newRow("whole name in capitals") << QStringList{"DATA/СПИСОК ИСПОЛЬЗОВАННЫХ ИСТОЧНИКОВ.MHT"} << 12
                                                << "DATA/СПИСОК ИСПОЛЬЗОВАННЫХ ИСТОЧНИКОВ.MHT" << none;
        // These three names differ only in case, so the row needs a file system that keeps them
        // apart. All of them could serve page 1, and the exact spelling has to win whatever order
        // the folder lists them in.
        QTest::newRow("exact file first") << QStringList{"Data/ВВЕДЕНИЕ.MHT", "Data/Введение.mht", "Data/введение.mht"}
                                          << 1 << "Data/Введение.mht" << none;
        QTest::newRow("exact folder first")
            << QStringList{"data/Введение.mht", "Data/Введение.mht"} << 1 << "Data/Введение.mht" << none;
        QTest::newRow("another extension") << QStringList{"Data/Введение.mhtml"} << 1 << QString() << "Введение.mhtml";
        QTest::newRow("numero sign and a blank")
            << QStringList{"Data/Лабораторная работа№ 7.mht"} << 8 << QString() << "Лабораторная работа№ 7.mht";
        QTest::newRow("numero sign as in the caption")
            << QStringList{"Data/Лабораторная работа№1.mht"} << 2 << QString() << "Лабораторная работа№1.mht";
        QTest::newRow("blank before the number, capitals, other extension, lower-case folder")
            << QStringList{"data/ПРАКТИЧЕСКАЯ РАБОТА 3.MHTML"} << 11 << QString() << "ПРАКТИЧЕСКАЯ РАБОТА 3.MHTML";
        QTest::newRow("underscores for blanks") << QStringList{"Data/Список_использованных_источников.mht"} << 12
                                                << QString() << "Список_использованных_источников.mht";
        // Page 2 accepts a file numbered 1 as a near name in a row above. The same words with a 3
        // must not be offered, because renaming that file would put another work under this page.
        QTest::newRow("another number is no near name")
            << QStringList{"Data/Лабораторная работа3.mht"} << 2 << QString() << none;
        QTest::newRow("another page is no near name") << QStringList{"Data/Введение.mht"} << 12 << QString() << none;
    }
    void pathAndNotice()
    {
        QFETCH(QStringList, files);
        QFETCH(int, page);
        QFETCH(QString, opens);
        QFETCH(QString, nearName);

        QTemporaryDir course;
        for (const QString &file : files)
            QVERIFY(WriteFile(course.filePath(file), FixtureArchive(file)));
        QVERIFY(QDir::setCurrent(course.path()));
        const QString path = app::PagePath(page);
        const browser::ParseResult loaded = browser::LoadArchiveFile(path);
        // Steps out of the course folder before QTemporaryDir deletes it at the end of the row.
        // The path is absolute, so the notice can still be built from it afterwards.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));

        if (!opens.isEmpty()) {
            QCOMPARE(path, course.filePath(opens));
            QVERIFY2(loaded.has_value(), qPrintable(path));
            return;
        }
        // A missing page keeps the catalogue's name; its notice tells what to rename.
        QVERIFY(path.endsWith(QLatin1Char('/') + QString::fromUtf16(app::Page(page).fileName)));
        QVERIFY(!loaded.has_value());
        QCOMPARE(int(loaded.error().kind), int(browser::ArchiveError::Missing));
        const QString notice = QString::fromUtf8(browser::ErrorPageHtml(path, loaded.error()));
        const QString rename =
            QStringLiteral("переименуйте его в «%1»").arg(QString::fromUtf16(app::Page(page).fileName));
        if (nearName.isEmpty()) {
            QVERIFY2(!notice.contains(QStringLiteral("похожим именем")), qPrintable(notice));
        } else {
            // The notice is HTML, so the file name is escaped before the search. Both names must
            // appear: the one found on disk and the catalogue's name it should be changed to.
            QVERIFY2(notice.contains(QStringLiteral("«%1»").arg(nearName.toHtmlEscaped())), qPrintable(notice));
            QVERIFY2(notice.contains(rename), qPrintable(notice));
        }
        QVERIFY2(notice.contains(browser::OtherSectionsAdvice()), qPrintable(notice));
    }

    // With no content folder at all no other section opens either: the notice
    // says where to start the program instead of pointing to the menu.
    void noContentFolder()
    {
        QTemporaryDir folder;
        // The page file exists, but beside the place where Data would be. The path must still
        // point into Data, so the load fails instead of picking up this stray copy.
        QVERIFY(WriteFile(folder.filePath("Введение.mht"), FixtureArchive("не в Data")));
        QVERIFY(QDir::setCurrent(folder.path()));
        const QString path = app::PagePath(1);
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QCOMPARE(path, folder.path() + "/Data/Введение.mht");
        const browser::ParseResult loaded = browser::LoadArchiveFile(path);
        QVERIFY(!loaded.has_value());
        const QString notice = QString::fromUtf8(browser::ErrorPageHtml(path, loaded.error()));
        QVERIFY2(!notice.contains(browser::OtherSectionsAdvice()), qPrintable(notice));
        QVERIFY2(notice.contains("из папки курса") && notice.contains("textbook-course"), qPrintable(notice));
    }
};

QTEST_GUILESS_MAIN(PageLookup)
#include "test_pagelookup.moc"
