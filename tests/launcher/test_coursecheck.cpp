// `textbook-course --check DIR` over small courses written here, through the
// launcher copied into an installation of its own with the real check beside it.
#include "browser/serving/errorpage.h"
#include "archive/mhtarchive.h"
#include "support/fixturecourse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Judges the course check from outside, by the exit code and printed lines of a separate process.
// The installation is built once and shared, while each test makes a temporary course of its own,
// alters it and passes it to Check. A complete course must give 0, and an incomplete one or a
// folder without Data must give 1. Expected lines take file names from the program's page table
// through FileOf, so they follow changes to it.
QString FileOf(int page) { return QString::fromUtf16(app::Page(page).fileName); }

// The -1 stays when the run did not end normally, so it cannot be mistaken for the 0 or 1 the
// tests expect.
struct Outcome {
    int exitCode = -1;
    QStringList lines;
};

} // namespace

class CourseCheck : public QObject {
    Q_OBJECT

    QTemporaryDir install_;
    QString launcher_;

    Outcome Check(const QString &dir)
    {
        QProcess process;
        process.start(launcher_, {QStringLiteral("--check"), dir});
        // A launcher that fails to start, crashes or runs past 20 seconds yields the default
        // Outcome.
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        // Only standard output is kept, cut into lines so that tests can match whole ones.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(install_.filePath("usr/bin")));
        QVERIFY(QDir().mkpath(install_.filePath("usr/libexec/textbook")));
        launcher_ = install_.filePath("usr/bin/textbook-course");
        // The copy has a real path inside install_, where a symbolic link would resolve back to
        // its target. The check itself is only linked.
        QVERIFY(QFile::copy(LAUNCHER, launcher_));
        QVERIFY(QFile::link(CHECK_PROGRAM, install_.filePath("usr/libexec/textbook/textbook-check")));
    }

    void completeCourse()
    {
        QTemporaryDir course;
        QVERIFY(WriteFixtureCourse(course.path()));
        // Written as on Windows: still complete.
        QVERIFY(QDir(course.path()).rename("Data", "data"));
        // Changes just the case of the extension; the report must then quote the name found on
        // disk, not the one in the table.
        QVERIFY(QFile::rename(course.filePath("data/" + FileOf(1)), course.filePath("data/Введение.MHT")));
        const Outcome outcome = Check(course.path());
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(outcome.lines.contains(" 1. Введение: найдена, файл «Введение.MHT»"));
        QVERIFY(outcome.lines.contains("12. Список использованных источников: найдена, файл «" + FileOf(12) + "»"));
        QVERIFY(outcome.lines.contains("Итог: курс полон, все 12 страниц открываются."));
        // The renamed page must not turn up among the unused files either.
        QVERIFY(!outcome.lines.join('\n').contains("не использует"));
    }

    void incompleteCourse()
    {
        QTemporaryDir course;
        QVERIFY(WriteFixtureCourse(course.path()));
        const QString data = course.filePath("Data/");
        QVERIFY(QFile::remove(data + FileOf(4)));                                      // missing
        QVERIFY(QFile::rename(data + FileOf(8), data + "Лабораторная работа№ 7.mht")); // near name
        QVERIFY(WriteFile(data + FileOf(10), "это не веб-архив\n"));                   // damaged
        QVERIFY(WriteFile(data + "заметки учителя.txt", "к уроку 3\n"));               // unused
        // Parsing the damaged file here supplies the error whose description the report must
        // repeat for page 10, so it has to follow the overwrite above.
        const browser::ParseResult damaged = browser::LoadArchiveFile(data + FileOf(10));
        QVERIFY(!damaged.has_value());

        const Outcome outcome = Check(course.path());
        QCOMPARE(outcome.exitCode, 1);
        // Pages 4, 8 and 10 fail, which leaves 12 - 3 = 9 that open.
        const QStringList expected{
            " 3. Лабораторная работа№2: найдена, файл «" + FileOf(3) + "»",
            " 4. Лабораторная работа№3: отсутствует файл «" + FileOf(4) + "»",
            " 8. Лабораторная работа№7: отсутствует файл «" + FileOf(8) +
                "»; есть похожее имя «Лабораторная работа№ 7.mht», переименуйте в «" + FileOf(8) + "»",
            "10. Практическая работа№2: повреждена, файл «" + FileOf(10) +
                "»: " + browser::DescribeArchiveError(data + FileOf(10), damaged.error()),
            "Файлы в Data, которые не использует ни одна страница:",
            "    заметки учителя.txt",
            "Итог: курс неполон, открываются 9 из 12 страниц.",
        };
        // Each line must match whole, but neither their order nor extra lines are checked.
        for (const QString &line : expected)
            QVERIFY2(outcome.lines.contains(line), qPrintable(line + "\n--- got:\n" + outcome.lines.join('\n')));
        // The near name is told at its page, not again among the unused files.
        QCOMPARE(outcome.lines.filter("Лабораторная работа№ 7.mht").size(), 1);
    }

    void folderWithoutData()
    {
        QTemporaryDir folder;
        // The page lies directly in the folder, so a valid archive outside Data must not count.
        QVERIFY(WriteFile(folder.filePath(FileOf(1)), FixturePage(1)));
        const Outcome outcome = Check(folder.path());
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.lines.join('\n').contains("Папка Data не найдена"), qPrintable(outcome.lines.join('\n')));
    }
};

QTEST_GUILESS_MAIN(CourseCheck)
#include "test_coursecheck.moc"
