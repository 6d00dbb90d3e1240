// Hard times for the real browser component: the engine's page process
// killed, the Data folder removed or a page replaced while the program runs,
// a page that cannot be read. The view always ends on a page, ours saying
// what happened when the page itself cannot be shown, and every command
// keeps working.
#include "browser/harness/fixtures.h"
#include "browser/harness/viewharness.h"

#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kOurTitle = QStringLiteral("Страница недоступна");

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewHarness> view_;
    std::unique_ptr<QTemporaryDir> course_;
    QString data_;

    QString Page(int n) const { return data_ + QStringLiteral("/Страница %1.mht").arg(n); }
    QString Title() { return view_->View()->title(); }
    bool PictureShown() { return view_->Evaluate("document.getElementById('pic').naturalWidth").toInt() == 1; }

    // Kills the engine's process that shows the page and waits for the view
    // to settle on a page titled `expected`.
    bool KillRenderer(const QString &expected)
    {
        const qint64 pid = view_->Page()->renderProcessPid();
        if (pid <= 0)
            return false;
        return view_->LoadUntil([pid] { ::kill(pid_t(pid), SIGKILL); }, [&] { return Title() == expected; });
    }

    bool Back(const QString &expected)
    {
        return view_->LoadUntil([&] { view_->Browser().GoBack(); }, [&] { return Title() == expected; });
    }
    bool Forward(const QString &expected)
    {
        return view_->LoadUntil([&] { view_->Browser().GoForward(); }, [&] { return Title() == expected; });
    }

private slots:
    void initTestCase() { view_ = std::make_unique<ViewHarness>(); }
    void init()
    {
        course_ = std::make_unique<QTemporaryDir>();
        data_ = course_->path() + "/Data";
        for (int n = 1; n <= 3; ++n)
            QVERIFY(WriteFile(Page(n), FixtureArchive(QStringLiteral("Страница %1").arg(n))));
    }
    void cleanup() { course_.reset(); }
    void cleanupTestCase() { view_.reset(); }

    void pageProcessKilled()
    {
        QVERIFY(view_->Navigate(Page(1)));
        QVERIFY(view_->Navigate(Page(2)));
        QCOMPARE(Title(), QString("Страница 2"));
        const int entries = view_->View()->history()->count();

        // Once: the page comes back in place, with its picture.
        QVERIFY(KillRenderer("Страница 2"));
        QTRY_VERIFY(PictureShown());
        QCOMPARE(view_->View()->history()->count(), entries);
        QVERIFY(Back("Страница 1"));
        QVERIFY(Forward("Страница 2"));
        QVERIFY(view_->Navigate(Page(3)));
        QCOMPARE(Title(), QString("Страница 3"));
    }

    void pageProcessKilledTwice()
    {
        QVERIFY(view_->Navigate(Page(1)));
        QVERIFY(KillRenderer("Страница 1"));
        // Again at once: showing it again would only repeat it, so our page says what happened.
        QVERIFY(KillRenderer(kOurTitle));
        const QString text = view_->BodyText();
        QVERIFY2(text.contains("Страница 1.mht") && text.contains("Процесс веб-движка"), qPrintable(text));
        QVERIFY(view_->Navigate(Page(2)));
        QCOMPARE(Title(), QString("Страница 2"));
        QVERIFY(Back(kOurTitle));
        QVERIFY(Forward("Страница 2"));
    }

    void dataFolderRemoved()
    {
        QVERIFY(view_->Navigate(Page(1)));
        QVERIFY(QDir(data_).removeRecursively());
        QVERIFY(view_->Navigate(Page(2)));
        QCOMPARE(Title(), kOurTitle);
        const QString text = view_->BodyText();
        QVERIFY2(text.contains("Страница 2.mht") && text.contains("не найдена"), qPrintable(text));
        // Back: the page as the engine kept it, or ours when it asks for the file again.
        QVERIFY(view_->LoadUntil([&] { view_->Browser().GoBack(); },
                                 [&] { return Title() == "Страница 1" || Title() == kOurTitle; }));
        // The folder back: the pages are shown again.
        QVERIFY(WriteFile(Page(3), FixtureArchive("Страница 3")));
        QVERIFY(view_->Navigate(Page(3)));
        QCOMPARE(Title(), QString("Страница 3"));
        QTRY_VERIFY(PictureShown());
    }

    void pageReplaced_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written over") << true;
        QTest::newRow("renamed over") << false;
    }
    void pageReplaced()
    {
        QFETCH(bool, inPlace);
        QVERIFY(view_->Navigate(Page(1)));
        QCOMPARE(Title(), QString("Страница 1"));
        // The same size, written at once: only the file's stamp tells.
        const QByteArray replacement = FixtureArchive("Заменена 1");
        QCOMPARE(replacement.size(), QFileInfo(Page(1)).size());
        if (inPlace) {
            QVERIFY(WriteFile(Page(1), replacement));
        } else {
            QVERIFY(WriteFile(data_ + "/new.tmp", replacement));
            QVERIFY(::rename(QFile::encodeName(data_ + "/new.tmp"), QFile::encodeName(Page(1))) == 0);
        }
        QVERIFY(view_->Navigate(Page(2)));
        QVERIFY(view_->Navigate(Page(1)));
        QCOMPARE(Title(), QString("Заменена 1"));
        QTRY_VERIFY(PictureShown());

        // Replaced by something that is not an archive.
        QVERIFY(WriteFile(Page(1), "\x7f"
                                   "ELF not an archive at all"));
        QVERIFY(view_->Navigate(Page(2)));
        QVERIFY(view_->Navigate(Page(1)));
        QCOMPARE(Title(), kOurTitle);
        QVERIFY(view_->BodyText().contains("повреждён"));
    }

    // Archives that would cost the parser far more than their size get our
    // page naming the bound they pass, at once, and the next page opens.
    void costlyArchive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("says");
        const QByteArray top = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n";
        QByteArray parameters = top + "--b\r\nContent-Type: text/html";
        for (int i = 0; i < 100000; ++i)
            parameters += "; a=" + QByteArray::number(i);
        QTest::newRow("100,000 parameters") << parameters + "\r\n\r\n<p>x</p>\r\n--b--\r\n"
                                            << "параметров в одном поле заголовка";
        QByteArray lines = top + "--b\r\nContent-Type: text/html\r\n";
        for (int i = 0; i < 1000000; ++i)
            lines += "X: " + QByteArray::number(i % 10) + "\r\n";
        QTest::newRow("1,000,000 header lines") << lines + "\r\n<p>x</p>\r\n--b--\r\n"
                                                << "строк в заголовке одной части";
        QByteArray nested = "Content-Type: multipart/related; boundary=\"b0\"\r\n\r\n";
        for (int i = 1; i <= 33; ++i)
            nested += "--b" + QByteArray::number(i - 1) + "\r\nContent-Type: multipart/related; boundary=\"b" +
                      QByteArray::number(i) + "\"\r\n\r\n";
        QTest::newRow("nested 34 deep") << nested + "--b33\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n"
                                        << "вложены друг в друга слишком глубоко";
        QTest::newRow("NUL in a boundary")
            << QByteArray("Content-Type: multipart/related; boundary=\"B\0C\"\r\n\r\n--B\0C\r\n"
                          "Content-Type: text/html\r\n\r\n<p>x</p>\r\n",
                          76)
            << "разделитель частей «B» нигде";
    }
    void costlyArchive()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, says);
        QVERIFY(WriteFile(Page(1), bytes));
        QVERIFY(view_->Navigate(Page(1)));
        QCOMPARE(Title(), kOurTitle);
        const QString text = view_->BodyText();
        QVERIFY2(text.contains("Страница 1.mht") && text.contains(says), qPrintable(text));
        QVERIFY(view_->Navigate(Page(2)));
        QCOMPARE(Title(), QString("Страница 2"));
    }

    void unreadablePage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("no read permission") << "chmod"
                                            << "нет прав на чтение";
        QTest::newRow("folder in its place") << "folder"
                                             << "папка";
        QTest::newRow("pipe in its place") << "fifo"
                                           << "особый файл";
        QTest::newRow("link to itself") << "loop"
                                        << "ссылка";
        QTest::newRow("larger than the limit") << "huge"
                                               << "слишком велик";
    }
    void unreadablePage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        const QString page = Page(1);
        const QByteArray name = QFile::encodeName(page);
        QVERIFY(QFile::remove(page));
        if (kind == "chmod") {
            if (::geteuid() == 0)
                QSKIP("root reads files whatever their permissions; the other rows cover the refusal");
            QVERIFY(WriteFile(page, FixtureArchive("Страница 1")));
            QVERIFY(::chmod(name, 0) == 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(page));
        } else if (kind == "fifo") {
            QVERIFY(::mkfifo(name, 0600) == 0); // opening it for reading would wait for a writer
        } else if (kind == "loop") {
            QVERIFY(::symlink(name, name) == 0);
        } else if (kind == "huge") {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(browser::kMaxArchiveBytes + 1)); // sparse: nothing is written
        }
        QVERIFY(view_->Navigate(page));
        QCOMPARE(Title(), kOurTitle);
        const QString text = view_->BodyText();
        QVERIFY2(text.contains("Страница 1.mht") && text.contains(says), qPrintable(text));
        QVERIFY(view_->Navigate(Page(2)));
        QCOMPARE(Title(), QString("Страница 2"));
    }
};

BROWSER_TEST_MAIN(FaultsTest)
#include "test_faults.moc"
