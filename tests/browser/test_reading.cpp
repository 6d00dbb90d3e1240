// Reading the textbook in the real page view: find in the page and in the
// whole course, print, the context menu, zoom, history keys, the same page
// again, and links that lead outside.
#include "browser/serving/archivecache.h"
#include "browser/serving/coursesearch.h"
#include "browser/reading/findbar.h"
#include "browser/reading/linknotice.h"
#include "archive/pagetext.h"
#include "browser/harness/fixtures.h"
#include "browser/harness/viewharness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QtTest>

namespace {

// The sample course's pages, in menu order, with the captions of their commands.
const QStringList kCaptions{"Введение",
                            "Лабораторная работа№1",
                            "Лабораторная работа№2",
                            "Лабораторная работа№3",
                            "Лабораторная работа№4",
                            "Лабораторная работа№5",
                            "Лабораторная работа№6",
                            "Лабораторная работа№7",
                            "Практическая работа№1",
                            "Практическая работа№2",
                            "Практическая работа№3",
                            "Список использованных источников"};

QString FileOf(int page)
{
    QString name = kCaptions[page];
    return name.remove(QChar(0x2116)) + ".mht";
}

// A page of ours with Russian words in both cases and with "ё", a picture and
// links out of the textbook.
QByteArray WordsPage(quint16 listenerPort)
{
    return FixtureArchive("Слова",
                          QStringLiteral("<p id=words>Лабораторная работа. ЛАБОРАТОРНАЯ тетрадь, лабораторная посуда. "
                                         "Ещё раз, еще раз и ЕЩЁ раз.</p>"
                                         "<p><img id=big src=\"page.files/pic.png\" width=80 height=80></p>"
                                         "<p><a id=web href=\"http://127.0.0.1:%1/page\">сайт</a> "
                                         "<a id=secure href=\"https://127.0.0.1:%1/secure\">защищённый</a> "
                                         "<a id=mail href=\"mailto:teacher@example.org\">почта</a></p>")
                              .arg(listenerPort));
}

// A page longer than the screen: the same word at its top, middle and end,
// and a link above them all.
QByteArray LongPage()
{
    const QString gap = QStringLiteral("<div style=\"height:3000px\"></div>");
    return FixtureArchive("Длинная", QStringLiteral("<p><a id=first href=\"#end\">к концу</a></p>"
                                                    "<p id=top>метка вверху</p>%1<p id=mid>метка в середине</p>%1"
                                                    "<p id=end>метка внизу</p>%1")
                                         .arg(gap));
}

// Typed key by key: QTest's own typing takes Latin letters only.
void Type(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class ReadingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString data_;
    QString wordsPage_;
    QString longPage_;
    QTcpServer listener_;
    ViewHarness *harness_ = nullptr;
    QList<QAction *> commands_;

    ViewHarness &H() { return *harness_; }
    browser::FindBar *Bar() { return H().Browser().Find(); }
    QString Page(int page) { return data_ + "/" + FileOf(page); }
    QString ShownToken() { return browser::PageAddress::TokenOf(H().View()->url()); }
    QString TokenOf(const QString &path) { return browser::ArchiveRegistry::TokenFor(path); }
    QWidget *Input() { return H().View()->focusProxy(); }

    bool Open(int page) { return H().Navigate(Page(page)); }
    bool Shows(int page) { return ShownToken() == TokenOf(Page(page)); }
    // A key pressed in the page, as the reader presses it, until `page` is shown.
    bool PressLoading(Qt::Key key, Qt::KeyboardModifiers modifiers, int page)
    {
        return H().LoadUntil([&] { QTest::keyClick(Input(), key, modifiers); }, [&] { return Shows(page); });
    }
    QStringList ContextMenuAt(const QPoint &at)
    {
        QTest::mouseClick(Input(), Qt::RightButton, {}, at);
        QMenu *menu = nullptr;
        if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }))
            return {"no menu"};
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        menu->close();
        return texts;
    }
    QPoint CentreOf(const QString &id)
    {
        const QVariantList r =
            H().Evaluate(QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                                        "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                             .arg(id))
                .toList();
        return r.size() == 2 ? QPoint(r[0].toInt(), r[1].toInt()) : QPoint();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(listener_.listen(QHostAddress::LocalHost));
        data_ = dir_.path() + "/Data";
        QVERIFY(QDir().mkpath(data_));
        const QString sample = QStringLiteral(TEXTBOOK_COURSE_DIR "/Data/");
        for (int page = 0; page < 12; ++page)
            QVERIFY2(QFile::copy(sample + FileOf(page), Page(page)), qPrintable(FileOf(page)));
        // One page missing and one damaged: the whole-course search names them.
        QVERIFY(QFile::remove(Page(9)));
        QVERIFY(WriteFile(Page(10), "\x7f\x45\x4c\x46 not an archive"));
        wordsPage_ = dir_.path() + "/words.mht";
        QVERIFY(WriteFile(wordsPage_, WordsPage(listener_.serverPort())));
        longPage_ = dir_.path() + "/long.mht";
        QVERIFY(WriteFile(longPage_, LongPage()));

        harness_ = new ViewHarness;
        for (int page = 0; page < 12; ++page)
            commands_ << H().AddPageCommand(kCaptions[page], Page(page));
        H().Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&H().Window()));
    }
    void cleanupTestCase() { delete harness_; }
    // A row that failed before its closing Escape still ends here with the
    // find bar closed and the page taking the keys, so the next row starts
    // as the first did instead of waiting for a bar that is already open.
    void cleanup()
    {
        Bar()->CaseSensitive()->setChecked(false);
        Bar()->WholeCourse()->setChecked(false);
        if (!Bar()->isVisible())
            return;
        Bar()->Close();
        QTRY_VERIFY(!Bar()->isVisible());
        Input()->setFocus();
    }

    void findInPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("matches");
        QTest::newRow("lower case finds all") << "лабораторная" << false << 3;
        QTest::newRow("upper case finds all") << "ЛАБОРАТОРНАЯ" << false << 3;
        QTest::newRow("е finds ё") << "еще" << false << 3;
        QTest::newRow("ё finds е") << "ещё" << false << 3;
        QTest::newRow("case kept when asked") << "Лабораторная" << true << 1;
        QTest::newRow("absent") << "коммутатор" << false << 0;
    }
    void findInPage()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(int, matches);
        if (TokenOf(wordsPage_) != ShownToken())
            QVERIFY(H().Navigate(wordsPage_));
        QTest::keyClick(Input(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(Bar()->isVisible() && Bar()->Edit()->hasFocus());
        QVERIFY(!Bar()->CaseSensitive()->isChecked()); // off unless asked for
        Bar()->CaseSensitive()->setChecked(caseSensitive);
        auto cleanup = qScopeGuard([this] { Bar()->CaseSensitive()->setChecked(false); });
        Bar()->Edit()->clear();
        Type(Bar()->Edit(), text);
        // "3 из 12": the match shown, of how many.
        auto shown = [this] {
            const QStringList parts = Bar()->Count()->text().split(" из ");
            return parts.size() == 2 ? std::pair(parts[0].toInt(), parts[1].toInt()) : std::pair(0, 0);
        };
        if (matches == 0) {
            QTRY_COMPARE(Bar()->Count()->text(), QString("не найдено"));
        } else {
            QTRY_COMPARE(shown().second, matches);
            const int first = shown().first;
            QTest::keyClick(Bar()->Edit(), Qt::Key_F3);
            QTRY_COMPARE(shown().first, first % matches + 1);
            QTest::keyClick(Bar()->Edit(), Qt::Key_F3, Qt::ShiftModifier);
            QTRY_COMPARE(shown().first, first);
        }
        QTest::keyClick(Bar()->Edit(), Qt::Key_Escape);
        QTRY_VERIFY(!Bar()->isVisible());
        QTRY_VERIFY(Input()->hasFocus());
    }

    // The find bar leaves the page where the reader has it: closed, the page
    // stays put with no link put in focus; opened again, the search goes on
    // from the part of the page on screen.
    void findBarKeepsThePlace_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("closed by Escape") << false;
        QTest::newRow("closed by its button") << true;
    }
    void findBarKeepsThePlace()
    {
        QFETCH(bool, byButton);
        if (TokenOf(longPage_) != ShownToken())
            QVERIFY(H().Navigate(longPage_));
        const auto scrollY = [this] { return H().Evaluate("window.scrollY").toInt(); };
        const auto showMiddleOf = [this](const QString &id) {
            H().Evaluate(QString("document.getElementById('%1').scrollIntoView({block:'center'})").arg(id));
        };
        const auto close = [this, byButton] {
            if (byButton)
                QTest::mouseClick(Bar()->findChild<QToolButton *>("closeFind"), Qt::LeftButton);
            else
                QTest::keyClick(Bar()->Edit(), Qt::Key_Escape);
        };
        auto cleanup = qScopeGuard([this] { Bar()->Close(); });

        H().Evaluate("window.getSelection().removeAllRanges()");
        showMiddleOf("mid");
        const int middle = scrollY();
        QVERIFY(middle > 2000);
        QTest::keyClick(Input(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(Bar()->Edit()->hasFocus());
        Bar()->Edit()->clear();
        Type(Bar()->Edit(), "метка");
        QTRY_COMPARE(Bar()->Count()->text(), QString("2 из 3")); // the match on screen, not the first
        QCOMPARE(scrollY(), middle);
        close();
        QTRY_VERIFY(!Bar()->isVisible());
        QTRY_VERIFY(Input()->hasFocus());
        QCOMPARE(H().Evaluate("document.activeElement.id").toString(), QString());
        QCOMPARE(scrollY(), middle);

        // Ctrl+F with the text of before, the page read on further meanwhile.
        showMiddleOf("end");
        const int end = scrollY();
        QVERIFY(end > middle);
        QTest::keyClick(Input(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(Bar()->Count()->text(), QString("3 из 3"));
        QCOMPARE(scrollY(), end);
        close();
        QTRY_VERIFY(!Bar()->isVisible());
        QTRY_VERIFY(Input()->hasFocus());
        QCOMPARE(scrollY(), end);
    }

    void wholeCourseSearch()
    {
        QVERIFY(Open(0));
        const int entries = H().View()->history()->count();
        Bar()->Open();
        Bar()->Edit()->clear();
        Bar()->WholeCourse()->setChecked(true);
        Type(Bar()->Edit(), "КРИМПЕР");
        QListWidget *results = Bar()->Results();
        QTRY_VERIFY(results->count() > 0 &&
                    results->item(0)->text().startsWith("Лабораторная работа№2 — совпадений: 2\n"));
        QCOMPARE(results->count(), 3);
        QVERIFY(results->item(0)->text().contains("кримпер", Qt::CaseInsensitive));
        // The missing and the damaged page are passed over and named.
        QVERIFY2(results->item(1)->text().contains(FileOf(9)) && results->item(1)->text().contains("отсутствует"),
                 qPrintable(results->item(1)->text()));
        QVERIFY2(results->item(2)->text().contains(FileOf(10)), qPrintable(results->item(2)->text()));
        QVERIFY(!(results->item(1)->flags() & Qt::ItemIsEnabled));

        // Chosen: the page opens through its command, joins the history, shows its first match.
        QSignalSpy opened(commands_[2], &QAction::triggered);
        QVERIFY(H().LoadUntil(
            [&] {
                QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                                  results->visualItemRect(results->item(0)).center());
            },
            [&] { return Shows(2); }));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(H().View()->history()->count(), entries + 1);
        QTRY_COMPARE(Bar()->Count()->text(), QString("1 из 2"));
        QTRY_VERIFY(Input()->hasFocus());
        // Escape in the page closes the bar too.
        QTest::keyClick(Input(), Qt::Key_Escape);
        QTRY_VERIFY(!Bar()->isVisible());
        Bar()->WholeCourse()->setChecked(false);
    }

    // With the whole course searched, the keys go through the pages that hold
    // the text: Up and Down in the list, Enter opens, F3 goes on past the
    // last match of a page to the next page holding it.
    void wholeCourseByKeys()
    {
        QVERIFY(Open(2)); // holds no "эмуляторе": pages 0 and 4 do
        Bar()->Open();
        Bar()->Edit()->clear();
        Bar()->WholeCourse()->setChecked(true);
        auto cleanup = qScopeGuard([this] {
            Bar()->WholeCourse()->setChecked(false);
            Bar()->Close();
        });
        Type(Bar()->Edit(), "эмуляторе");
        QListWidget *results = Bar()->Results();
        QTRY_COMPARE(Bar()->Count()->text(), QString("только на других"));
        QVERIFY(results->item(0)->text().startsWith(kCaptions[0] + " — совпадений: 1"));
        QVERIFY(results->item(1)->text().startsWith(kCaptions[4] + " — совпадений: 1"));
        QCOMPARE(results->currentRow(), 0);
        QTest::keyClick(Bar()->Edit(), Qt::Key_Down);
        QCOMPARE(results->currentRow(), 1);
        QTest::keyClick(Bar()->Edit(), Qt::Key_Down); // the pages not read cannot be chosen
        QCOMPARE(results->currentRow(), 1);
        QTest::keyClick(Bar()->Edit(), Qt::Key_Up);
        QCOMPARE(results->currentRow(), 0);
        QTest::keyClick(Bar()->Edit(), Qt::Key_Down);
        QVERIFY(H().LoadUntil([&] { QTest::keyClick(Bar()->Edit(), Qt::Key_Return); }, [&] { return Shows(4); }));
        QTRY_COMPARE(Bar()->Count()->text(), QString("1 из 1"));
        // Enter again, on the page it opened: as F3, past its one match, on
        // to the next page holding the text (round to the first); F3 in the
        // page the same.
        Bar()->Edit()->setFocus(Qt::MouseFocusReason);
        QVERIFY(H().LoadUntil([&] { QTest::keyClick(Bar()->Edit(), Qt::Key_Return); }, [&] { return Shows(0); }));
        QTRY_COMPARE(Bar()->Count()->text(), QString("1 из 1"));
        QCOMPARE(results->currentRow(), 0);
        QTRY_VERIFY(Input()->hasFocus());
        QVERIFY(PressLoading(Qt::Key_F3, Qt::NoModifier, 4));
        QTRY_COMPARE(Bar()->Count()->text(), QString("1 из 1"));
    }

    // The list takes the room its rows need, up to half the page view, in
    // the window as it is designed.
    void wholeCourseListFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allShown");
        QTest::newRow("two pages") << "эмуляторе" << true;
        QTest::newRow("every page") << "работ" << false;
    }
    void wholeCourseListFits()
    {
        QFETCH(QString, text);
        QFETCH(bool, allShown);
        if (!Shows(2))
            QVERIFY(Open(2));
        const QSize size = H().Browser().size();
        H().Browser().resize(703, 420);
        Bar()->Open();
        Bar()->Edit()->clear();
        Bar()->WholeCourse()->setChecked(true);
        auto cleanup = qScopeGuard([this, size] {
            Bar()->WholeCourse()->setChecked(false);
            Bar()->Close();
            H().Browser().resize(size);
        });
        Type(Bar()->Edit(), text);
        QListWidget *results = Bar()->Results();
        QTRY_VERIFY(results->isVisible() && results->count() > 0 &&
                    results->item(0)->text().contains(text, Qt::CaseInsensitive));
        const int half = H().Browser().height() / 2;
        if (allShown) {
            QTRY_COMPARE(results->verticalScrollBar()->maximum(), 0);
            QVERIFY(results->height() <= half);
        } else {
            QTRY_COMPARE(results->height(), half);
            QVERIFY(results->verticalScrollBar()->maximum() > 0);
        }
    }

    // A newer query stops the one under way before its next page; an answer
    // goes nowhere once it is not wanted.
    void courseSearchGivesWay_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("newer query") << "newer" << QStringList{"held.mht", "new.mht"};
        QTest::newRow("cancelled") << "cancel" << QStringList{"held.mht", "new.mht"};
    }
    void courseSearchGivesWay()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, read);
        // The older query's first page is read until the test lets it go on.
        QSemaphore entered, release;
        QMutex mutex;
        QStringList loaded;
        const QByteArray page = FixtureArchive("Страница", "<p>слово</p>");
        browser::ArchiveCache store(
            16, qint64(64) << 20,
            [&](const QString &path) {
                {
                    QMutexLocker lock(&mutex);
                    loaded << QFileInfo(path).fileName();
                }
                if (path.endsWith("held.mht")) {
                    entered.release();
                    release.tryAcquire(1, 20000);
                }
                return browser::ParseArchive(page);
            },
            [](const QString &) { return std::optional(browser::FileStamp{}); });
        browser::CourseSearch search(store);
        const QList<browser::CoursePage> older{{"1", "/c/held.mht"}, {"2", "/c/old2.mht"}, {"3", "/c/old3.mht"}};
        const QList<browser::CoursePage> newer{{"1", "/c/new.mht"}};
        QStringList answers;
        QObject receiver;
        search.Start(older, "слово", false, &receiver,
                     [&](const browser::CourseSearchResult &) { answers << "older"; });
        QVERIFY(entered.tryAcquire(1, 20000));
        const auto ask = [&] {
            search.Start(newer, "слово", false, &receiver, [&](const browser::CourseSearchResult &r) {
                answers << QString("newer: %1").arg(r.found.size());
            });
        };
        if (meanwhile == "newer")
            ask();
        else
            search.Cancel();
        release.release();
        if (meanwhile != "newer")
            ask();
        QTRY_COMPARE(answers, QStringList{"newer: 1"});
        QMutexLocker lock(&mutex);
        QCOMPARE(loaded, read);
    }

    void pageText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("head, script, style and comments are not text")
            << "<html><head><title>Заголовок</title><style>p{}</style></head><body><!-- нет -->"
               "<script>var x;</script><p>Текст</p></body></html>"
            << "Текст";
        QTest::newRow("inline elements keep the word whole")
            << "<body><p>Про<b>вер</b>ка <span>связи</span>.</p></body>"
            << "Проверка связи.";
        QTest::newRow("blocks and breaks part words") << "<body><h1>Один</h1><p>два<br>три</p></body>"
                                                      << "Один два три";
        QTest::newRow("entities") << "<body>&laquo;Сеть&raquo;&nbsp;&#8470;1 &amp; &#x451;ж &bogus; &lt;</body>"
                                  << "«Сеть» №1 & ёж &bogus; <"; // a no-break space reads as a blank
    }
    void pageText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(browser::HtmlToText(html), text);
    }

    void wholeCourseTextFollowsTheFile()
    {
        // The text kept goes by the store's look at the file: a page written
        // anew is read anew by the next command.
        browser::ArchiveCache store;
        browser::CourseSearch search(store);
        const QString path = dir_.path() + "/changing.mht";
        QVERIFY(WriteFile(path, FixtureArchive("Первая", "<p>ёжик</p>")));
        const QList<browser::CoursePage> pages{{"Страница", path}};
        QCOMPARE(search.Search(pages, "ЕЖИК", false).found.value(0).count, 1);
        QVERIFY(WriteFile(path, FixtureArchive("Вторая", "<p>ёжик и ещё ёжик</p>")));
        store.BeginCommand();
        QCOMPARE(search.Search(pages, "ежик", false).found.value(0).count, 2);
        // What the search read is the store's: the server finds it parsed.
        QVERIFY(store.Peek(path));
    }

    void printToPdf()
    {
        QVERIFY(Open(0));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir_.path() + "/introduction.pdf");
        QSignalSpy printed(&H().Browser(), &browser::TWebBrowser::PrintFinished);
        H().Browser().PrintTo(&printer);
        QVERIFY(printed.wait(30000));
        QCOMPARE(printed.at(0).at(0).toBool(), true);
        QProcess text;
        text.start("pdftotext", {"-enc", "UTF-8", printer.outputFileName(), "-"});
        QVERIFY2(text.waitForFinished(30000) && text.exitCode() == 0, "pdftotext (poppler-utils) failed");
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(content.contains("Введение") && content.contains("О курсе"), qPrintable(content.left(300)));
    }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QStringList>("actions");
        const QStringList text{"Назад", "Вперёд", "Обновить", "Копировать", "Выделить всё", "Найти…", "Печать…"};
        QStringList picture = text;
        picture.insert(4, "Копировать изображение");
        QTest::newRow("text") << "words" << text;
        QTest::newRow("picture") << "big" << picture;
    }
    void contextMenu()
    {
        QFETCH(QString, element);
        QFETCH(QStringList, actions);
        QVERIFY(H().Navigate(wordsPage_));
        QTRY_COMPARE(H().Evaluate("document.getElementById('big').complete").toBool(), true);
        const QPoint at = CentreOf(element);
        QVERIFY(!at.isNull());
        QCOMPARE(ContextMenuAt(at), actions);
    }

    void zoomIsOneForTheRun()
    {
        QVERIFY(Open(0));
        QTest::keyClick(Input(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(Input(), Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(H().View()->zoomFactor(), 1.25);
        QVERIFY(Open(3));
        QCOMPARE(H().View()->zoomFactor(), 1.25);
        QTest::keyClick(Input(), Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(H().View()->zoomFactor(), 1.1);
        QWheelEvent wheel(QPointF(50, 50), Input()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Input(), &wheel);
        QTRY_COMPARE(H().View()->zoomFactor(), 1.25);
        QVERIFY(Open(4));
        QCOMPARE(H().View()->zoomFactor(), 1.25);
        QTest::keyClick(Input(), Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(H().View()->zoomFactor(), 1.0);
        QVERIFY(Open(5));
        QCOMPARE(H().View()->zoomFactor(), 1.0);
    }

    void historyKeys()
    {
        QVERIFY(Open(1));
        QVERIFY(Open(2));
        QVERIFY(Open(3));
        QTRY_VERIFY(Input()->hasFocus()); // a page that opened takes the keys
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int shown;
        } steps[] = {
            {Qt::Key_Left, Qt::AltModifier, 2},
            {Qt::Key_Backspace, Qt::NoModifier, 1},
            {Qt::Key_Right, Qt::AltModifier, 2},
            {Qt::Key_Backspace, Qt::ShiftModifier, 3},
        };
        for (const auto &step : steps)
            QVERIFY2(PressLoading(step.key, step.modifiers, step.shown), qPrintable(QString::number(step.shown)));
        // Past the last entry: nothing happens, and no error escapes.
        QTest::keyClick(Input(), Qt::Key_Right, Qt::AltModifier);
        QTest::qWait(300);
        QCOMPARE(ShownToken(), TokenOf(Page(3)));
    }

    void samePageAddsNoEntry()
    {
        QVERIFY(Open(4));
        QVERIFY(Open(0));
        const int entries = H().View()->history()->count();
        QVERIFY(H().LoadUntil([&] { commands_[0]->trigger(); }, [&] { return Shows(0); })); // Home on the introduction
        QCOMPARE(H().View()->history()->count(), entries);
        QVERIFY(H().LoadUntil([&] { H().Browser().GoBack(); }, [&] { return Shows(4); }));
    }

    // A link followed and a step back are commands of their own, as a menu
    // command is: a page replaced on disk before them is shown as it is now.
    void replacedPageSeenByLinksAndHistory()
    {
        const QString first = dir_.path() + "/own/first.mht", second = dir_.path() + "/own/second.mht";
        QVERIFY(WriteFile(first, FixtureArchive("Первая", "<p><a id=\"next\" href=\"second.mht\">Дальше</a></p>")));
        QVERIFY(WriteFile(second, FixtureArchive("Вторая")));
        const auto title = [&] { return H().Evaluate("document.title").toString(); };
        QVERIFY(H().Navigate(second));
        QVERIFY(H().Navigate(first));
        QVERIFY(WriteFile(second, FixtureArchive("Вторая, новая")));
        bool clicked = false;
        QVERIFY(H().LoadUntil([&] { clicked = H().Click("next", false); },
                              [&] { return ShownToken() == TokenOf(second); }));
        QVERIFY(clicked);
        QCOMPARE(title(), QString("Вторая, новая"));
        QVERIFY(WriteFile(first, FixtureArchive("Первая, новая")));
        QVERIFY(H().LoadUntil([&] { H().Browser().GoBack(); }, [&] { return ShownToken() == TokenOf(first); }));
        QCOMPARE(title(), QString("Первая, новая"));
    }

    void linkOutsideIsNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("address");
        QTest::newRow("http") << "web" << QString("http://127.0.0.1:%1/page").arg(listener_.serverPort());
        QTest::newRow("https") << "secure" << QString("https://127.0.0.1:%1/secure").arg(listener_.serverPort());
        QTest::newRow("mailto") << "mail"
                                << "mailto:teacher@example.org";
    }
    void linkOutsideIsNotFollowed()
    {
        QFETCH(QString, link);
        QFETCH(QString, address);
        QVERIFY(H().Navigate(wordsPage_));
        const int entries = H().View()->history()->count();
        browser::LinkNotice *notice = H().Browser().Notice();
        notice->hide();
        QVERIFY(H().Click(link, true));
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->text(), "Ссылка ведёт за пределы учебника: " + address);
        QVERIFY(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(ShownToken(), TokenOf(wordsPage_));
        QCOMPARE(H().View()->history()->count(), entries);
        QVERIFY(!listener_.hasPendingConnections() && !listener_.waitForNewConnection(300));
        if (link == "web")
            QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000); // it goes by itself
    }
};

BROWSER_TEST_MAIN(ReadingTest)

#include "test_reading.moc"
