// The main window: page paths, menu, layout, and real navigation through the
// browser component.
#include "app/pagecatalogue.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/serving/archiveregistry.h"
#include "browser/reading/pagecontextmenu.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/accesskeys.h"
#include "windowing/application.h"

#include "support/linkedbrowser.h"
#include "support/boxcloser.h"
#include "support/fixturecourse.h"
#include "support/loaduntil.h"
#include "support/splashdismisser.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

namespace {

// Drives the real main window through its menu, toolbar and keyboard, and checks what the web
// engine then shows against a fixture course in a temporary folder. main creates both forms while
// a message handler gathers failed signal bindings; initTestCase then writes the course, makes it
// the working directory and passes the start-up gate. The tests share one window, one browsing
// history and the process's working directory, and Qt Test runs them in declared order. A test
// that moves the working directory therefore puts it back to the course, and the test that ends
// the program stands last.
QStringList g_bindingWarnings;

// Installed only while main creates the forms, so a handler named in a window definition but
// absent from the class becomes a test failure instead of a line in the log. Other messages are
// swallowed during that time, the text of a fatal one included.
void CollectBindingWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (message.contains("No such slot") || message.contains("No such signal"))
        g_bindingWarnings << message;
    if (type == QtFatalMsg)
        abort();
}

// The expected identity of a page, computed from the file's path, for comparison with ShownToken.
// It depends on the folder as well as the number, so callers pass the directory that was current
// when the page was opened.
QString TokenOfPage(const QString &dir, int number)
{
    return browser::ArchiveRegistry::TokenFor(dir + "/Data/" + QString::fromUtf16(app::Page(number).fileName));
}

// Makes the engine's asynchronous script call look synchronous: the event loop spins until the
// callback delivers the result, for at most 10 seconds. On timeout the result is an invalid
// QVariant, which toInt turns into 0 and toString into an empty string, so the caller's comparison
// fails rather than hangs.
QVariant Evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    // ApplicationWorld keeps the script's globals apart from those of the page's own scripts while
    // both see the same DOM, so the queries work on the real elements.
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QVariant();
    return result;
}

// Every name in the accessibility tree under `node` with `role`, depth first.
// The interfaces are Qt's and the engine's own classes, whose type
// information the undefined-behaviour check cannot see from here.
__attribute__((no_sanitize("vptr"))) void CollectNames(QAccessibleInterface *node, QAccessible::Role role,
                                                       QStringList &names, int depth = 0)
{
    // A child interface may be null, and the depth bound stops the walk if the tree is very deep
    // or loops; nodes at depths 0 to 40 are visited.
    if (!node || depth > 40)
        return;
    if (node->role() == role)
        names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        CollectNames(node->child(i), role, names, depth + 1);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir course_;
    // The directory the process started in, restored at the end so that the process no longer
    // stands in course_ when that folder is removed.
    QString startDir_;

    QWebEngineView *View() { return ReaderOf(Form1->WebBrowser1)->View(); }

    // Runs a command and waits until its page has loaded.
    bool LoadBy(const std::function<void()> &command)
    {
        // Accepts whichever page finishes loading, so it suits steps where the page is checked
        // afterwards or does not matter. The overloads below are stricter.
        return LoadUntil(
            View(), command, [] { return true; }, 20000);
    }
    // Runs a command and waits until a page of that title has loaded.
    bool LoadBy(const std::function<void()> &command, const QString &title)
    {
        // Waiting by title tells a real page from the error page shown in its place, which the
        // token cannot do: a missing page still carries the token of the file asked for.
        return LoadUntil(
            View(), command, [&] { return View()->title() == title; }, 20000);
    }
    // Runs a command and waits until the course's page `number` has loaded.
    bool LoadBy(const std::function<void()> &command, int number)
    {
        // Taken before the command runs and from the current directory, so a test that changes
        // directory must do so before calling this.
        const QString token = TokenOfPage(QDir::currentPath(), number);
        return LoadUntil(
            View(), command, [&] { return ShownToken() == token; }, 20000);
    }
    QString ShownToken() { return browser::PageAddress::TokenOf(View()->url()); }

private slots:
    void initTestCase()
    {
        // The warnings were gathered in main, before any test ran. Checking them first reports a
        // broken binding as such, not as a later command that does nothing.
        QVERIFY(g_bindingWarnings.isEmpty());
        QVERIFY(WriteFixtureCourse(course_.path()));
        startDir_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(course_.path()));
        // Must exist before FocusEntered, which does not return until the title window has gone;
        // nothing after that call could dismiss it.
        SplashDismisser dismisser;
        Form1->show();
        windowing::TApplication::Instance()->FocusEntered(Form1); // the start-up gate, as Run passes it
        QCOMPARE(OpenPressed, 1);
    }

    void pagePaths_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        const QStringList names{"Введение.mht",
                                "Лабораторная работа1.mht",
                                "Лабораторная работа2.mht",
                                "Лабораторная работа3.mht",
                                "Лабораторная работа4.mht",
                                "Лабораторная работа5.mht",
                                "Лабораторная работа6.mht",
                                "Лабораторная работа7.mht",
                                "Практическая работа1.mht",
                                "Практическая работа2.mht",
                                "Практическая работа3.mht",
                                "Список использованных источников.mht"};
        // Pages count from 1 and the list from 0: names[3], the third laboratory work, becomes the
        // row for page 4.
        for (int i = 0; i < 12; ++i)
            QTest::newRow(qPrintable(names[i])) << i + 1 << names[i];
    }
    void pagePaths()
    {
        QFETCH(int, page);
        QFETCH(QString, name);
        QCOMPARE(app::PagePath(page), QDir::currentPath() + "/Data/" + name);
    }

    // PagePath must read the working directory at each call instead of remembering the one at
    // start-up, so the same process asks from three different places.
    void pagePathFollowsWorkingDirectory()
    {
        QTemporaryDir other;
        QVERIFY(QDir::setCurrent(other.path()));
        QCOMPARE(app::PagePath(4), other.path() + "/Data/Лабораторная работа3.mht");
        QVERIFY(QDir::setCurrent("/"));
        // The current path of the root is already "/", and "/Data/" is appended to it unchanged,
        // hence the two slashes.
        QCOMPARE(app::PagePath(1), QString("//Data/Введение.mht"));
        // Leaves the expected state for the later tests, which open pages relative to the working
        // directory.
        QVERIFY(QDir::setCurrent(course_.path()));
        QCOMPARE(app::PagePath(12), course_.path() + "/Data/Список использованных источников.mht");
    }

    void menu()
    {
        const QList<QAction *> bar = Form1->MainMenu1->actions();
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar[0], Form1->N3);
        QCOMPARE(bar[1], Form1->N1->menuAction());
        QCOMPARE(bar[2], Form1->N2->menuAction());
        QCOMPARE(bar[3], Form1->N5);
        QStringList captions;
        // Filled by itemsOf as a side effect and cleared at each call, so each check of the keys
        // has to follow its own itemsOf call directly.
        QString keys;
        for (QAction *a : bar) {
            captions << windowing::PlainCaption(*a);
            QCOMPARE(windowing::AccessKeyOf(a->text()), '\0');
        }
        QCOMPARE(captions, (QStringList{"Введение", "Лабораторные работы", "Практические задания",
                                        "Список использованных источников"}));
        auto itemsOf = [&](QMenu *menu) {
            QStringList items;
            keys.clear();
            for (QAction *a : menu->actions()) {
                items << a->objectName() + "=" + windowing::PlainCaption(*a);
                // An item without an access key adds a null character here, so a missing key makes
                // the comparison fail instead of passing as a shorter string.
                keys += QChar::fromLatin1(windowing::AccessKeyOf(a->text()));
                // An unwanted shortcut, separator or icon puts an additional entry into the list,
                // and the comparison with the expected items then fails and prints it.
                if (!a->shortcut().isEmpty() || a->isSeparator() || !a->icon().isNull())
                    items << "unexpected extra";
            }
            return items;
        };
        QCOMPARE(itemsOf(Form1->N1),
                 (QStringList{"N11=Лабораторная работа№1", "N21=Лабораторная работа№2", "N31=Лабораторная работа№3",
                              "N41=Лабораторная работа№4", "N51=Лабораторная работа№5", "N61=Лабораторная работа№6",
                              "N71=Лабораторная работа№7"}));
        QCOMPARE(keys, QString("1234567"));
        QCOMPARE(itemsOf(Form1->N2),
                 (QStringList{"N12=Практическая работа№1", "N22=Практическая работа№2", "N32=Практическая работа№3"}));
        QCOMPARE(keys, QString("123"));
    }

    void layout()
    {
        QCOMPARE(Form1->windowTitle(), QString("Электронный учебник"));
        QCOMPARE(Form1->centralWidget()->size(), QSize(703, 446));
        QCOMPARE(Form1->sPanel1->geometry(), QRect(0, 0, 703, 81));
        // The browser fills what the panel leaves: it starts at 81 and is 365 high, together the
        // 446 of the central widget.
        QCOMPARE(Form1->WebBrowser1->geometry(), QRect(0, 81, 703, 365));
        const QRect buttons[] = {{32, 16, 81, 57}, {136, 16, 81, 57}, {240, 16, 81, 57}, {608, 16, 73, 57}};
        skin::TsSpeedButton *all[] = {Form1->sSpeedButton1, Form1->sSpeedButton2, Form1->sSpeedButton3,
                                      Form1->sSpeedButton4};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(all[i]->geometry(), buttons[i]);
            QVERIFY(all[i]->text().isEmpty());
            QVERIFY(!all[i]->icon().isNull());
        }
        // Narrower: the panel keeps its height, the buttons their places.
        const QSize designed = Form1->size();
        Form1->resize(500, 300);
        // The new size may reach the layout only after events have been processed, so this polls;
        // the plain comparisons below rely on it having settled.
        QTRY_COMPARE(Form1->sPanel1->width(), Form1->centralWidget()->width());
        // The fourth button spans 608 to 608 + 73 = 681, so a panel narrower than that cannot show
        // it whole.
        QVERIFY(Form1->sPanel1->width() < 681); // the Exit button is cut off
        QCOMPARE(Form1->sPanel1->height(), 81);
        QCOMPARE(Form1->sSpeedButton4->geometry(), buttons[3]);
        QCOMPARE(Form1->WebBrowser1->geometry().top(), 81);
        // The window is shared, so the designed size is given back for the tests that follow.
        Form1->resize(designed);
    }

    void navigationAndHistory()
    {
        BoxCloser boxes;
        const QString dir = QDir::currentPath();
        // Page numbers follow the menu: 1 is the introduction, 2 to 8 the laboratory works, 9 to
        // 11 the practical ones, 12 the sources. N41, the fourth laboratory work, is therefore
        // page 5 below.
        QVERIFY(LoadBy([] { Form1->N3Click(); }, 1));
        // Back with nothing before: no box, nothing changes (no load starts
        // within the bound; one that does ends the wait at once).
        QSignalSpy started(View(), &QWebEngineView::loadStarted);
        Form1->sSpeedButton1Click();
        Form1->sSpeedButton3Click();
        QVERIFY(!started.wait(500));
        QCOMPARE(ShownToken(), TokenOfPage(dir, 1));

        QVERIFY(LoadBy([] { Form1->N11Click(); }, 2));
        QCOMPARE(View()->title(), QString("Лабораторная работа№1"));
        QVERIFY(LoadBy([] { Form1->N41Click(); }, 5));
        // The history is now 1, 2, 5 with 5 shown: Back must land on 2, and Forward on 5 again.
        QVERIFY(LoadBy([] { Form1->sSpeedButton1Click(); }, 2));
        QVERIFY(LoadBy([] { Form1->sSpeedButton3Click(); }, 5));
        QCOMPARE(boxes.texts, QStringList());
    }

    // The page's menu offers Back and Forward as the history allows them,
    // each by its own direction.
    void pageMenuFollowsTheHistory()
    {
        // Builds a fresh menu for each call, since the enabled states are read for the history at
        // that moment. Actions are found by caption, and a missing one counts as disabled, so a
        // changed caption fails wherever true is expected.
        auto enabled = [this] {
            QMenu *menu = browser::CreatePageContextMenu(ReaderOf(Form1->WebBrowser1)->Commands(), View());
            QMap<QString, bool> result;
            for (QAction *a : menu->actions())
                result[a->text()] = a->isEnabled();
            delete menu;
            return std::pair(result.value("Назад"), result.value("Вперёд"));
        };
        QVERIFY(LoadBy([] { Form1->N3Click(); }, 1));
        QVERIFY(LoadBy([] { Form1->N11Click(); }, 2));
        QCOMPARE(enabled(), std::pair(true, false)); // a new page: nothing ahead
        QVERIFY(LoadBy([] { Form1->sSpeedButton1Click(); }, 1));
        // Whether anything lies before page 1 depends on what earlier tests visited, so the
        // expected value comes from the engine's own history. Forward must be enabled, because
        // page 2 was just left by going back.
        QCOMPARE(enabled(), std::pair(View()->history()->canGoBack(), true));
        QVERIFY(LoadBy([] { Form1->sSpeedButton3Click(); }, 2));
        QCOMPARE(enabled(), std::pair(true, false));
    }

    // The designed place is in screen pixels at every density, so the window
    // opens where it was designed at scale 1.5 too (a run of its own).
    void placedInScreenPixels()
    {
        const qreal ratio = Form1->devicePixelRatioF();
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
        // Within a few pixels: the headless platform adds a frame of 2 screen
        // pixels of its own, which it does not report.
        const QPointF onScreen = QPointF(Form1->geometry().topLeft()) * ratio;
        QVERIFY2(qAbs(onScreen.x() - 225) <= 3 && qAbs(onScreen.y() - 166) <= 3,
                 qPrintable(QString("at %1,%2 on the screen").arg(onScreen.x()).arg(onScreen.y())));
    }

    void homeTwiceThenBack()
    {
        const QString dir = QDir::currentPath();
        QVERIFY(LoadBy([] { Form1->N41Click(); }));
        QVERIFY(LoadBy([] { Form1->sSpeedButton2->click(); }));
        QVERIFY(LoadBy([] { Form1->sSpeedButton2->click(); })); // shown again in place
        // A single Back must reach page 5. Had the second Home added a history entry of its own,
        // this would land on page 1 instead.
        QVERIFY(LoadBy([] { Form1->sSpeedButton1->click(); }, 5));
    }

    void everyCommandOpensItsPage()
    {
        // Through the window definition's bindings: every item of the real
        // menu, in menu order, opens the next page.
        const QString dir = QDir::currentPath();
        QList<QAction *> items;
        // Flattens the bar into one list: an entry with a submenu gives its items, one without
        // gives itself, so 1 + 7 + 3 + 1 = 12.
        for (QAction *a : Form1->MainMenu1->actions())
            items << (a->menu() ? a->menu()->actions() : QList<QAction *>{a});
        // Also guards the indexing in the loop below, which takes items[page - 1] up to page 12.
        QCOMPARE(items.size(), 12);
        for (int page = 1; page <= 12; ++page) {
            QVERIFY2(LoadBy([&] { items[page - 1]->trigger(); }, page), qPrintable(items[page - 1]->objectName()));
        }
        QVERIFY(LoadBy([] { Form1->sSpeedButton2->click(); }, 1)); // Home, through its binding
    }

    void pageShowsPictureAndStyle()
    {
        QVERIFY(LoadBy([] { Form1->N3Click(); }));
        // naturalWidth stays 0 until the picture has been decoded, which may come after the load
        // has ended, so it is polled. The fixture's picture is one pixel wide.
        QTRY_COMPARE(Evaluate(View()->page(), "document.getElementById('pic').naturalWidth").toInt(), 1);
        QCOMPARE(Evaluate(View()->page(), "getComputedStyle(document.querySelector('h1')).color").toString(),
                 QString("rgb(0, 128, 0)"));
    }

    void followedLinkJoinsHistory()
    {
        const QString dir = QDir::currentPath();
        QVERIFY(LoadBy([] { Form1->N3Click(); }));
        // Asks the page where the link is, in coordinates of its viewport, which serve as widget
        // coordinates for the click. If the script fails, the list does not have four entries and
        // the null rectangle is caught by the isValid check.
        const QRect link = [&] {
            const QVariantList r =
                Evaluate(View()->page(), "(function(){var r=document.getElementById('next').getBoundingClientRect();"
                                         "return [r.left,r.top,r.width,r.height];})()")
                    .toList();
            return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
        }();
        QVERIFY(link.isValid());
        // The engine receives input in an inner widget, the view's focus proxy; a mouse event sent
        // to the view itself would not reach the page.
        QWidget *target = View()->focusProxy();
        QVERIFY(LoadBy([&] { QTest::mouseClick(target, Qt::LeftButton, {}, link.center()); }));
        QTRY_COMPARE(ShownToken(), TokenOfPage(dir, 2));
        QVERIFY(LoadBy([] { Form1->sSpeedButton1Click(); }, 1));
    }

    void badInputShowsOurPage_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Tells a missing file from an empty one, since both rows carry the same empty content.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing page") << QByteArray() << false << "отсутствует";
        QTest::newRow("empty file") << QByteArray() << true << "пуст";
        QTest::newRow("garbage") << QByteArray("\x7f\x45\x4c\x46 garbage", 12) << true << "повреждён";
    }
    void badInputShowsOurPage()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QFETCH(QString, says);
        BoxCloser boxes;
        QTemporaryDir dir;
        QVERIFY(WriteFixtureCourse(dir.path()));
        const QString intro = dir.path() + "/Data/Введение.mht";
        QFile::remove(intro);
        if (present) {
            // The inner scope closes the file, and so flushes it, before the page is asked for.
            QFile f(intro);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(QDir::setCurrent(dir.path()));
        QVERIFY(LoadBy([] { Form1->N3Click(); }, QString("Страница недоступна")));
        const QString text = Evaluate(View()->page(), "document.body.innerText").toString();
        QVERIFY2(text.contains("Введение.mht") && text.contains(says), qPrintable(text));
        // Every other command still works.
        QVERIFY(LoadBy([] { Form1->N11Click(); }, QString("Лабораторная работа№1")));
        // Steps out of the temporary folder before its destructor removes it at the end of the
        // test.
        QVERIFY(QDir::setCurrent(course_.path()));
        QCOMPARE(boxes.texts, QStringList());
    }

    void noDataFolder()
    {
        BoxCloser boxes;
        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        // Its own page: a load of the page before may still end meanwhile.
        QVERIFY(LoadBy([] { Form1->N5Click(); }, 12));
        const QString text = Evaluate(View()->page(), "document.body.innerText").toString();
        QVERIFY2(text.contains("Список использованных источников.mht") && text.contains("Data"), qPrintable(text));
        QVERIFY(QDir::setCurrent(course_.path()));
        QCOMPARE(boxes.texts, QStringList());
    }

    void refusedNavigateShowsOneBox()
    {
        BoxCloser boxes;
        QSignalSpy shown(windowing::TApplication::Instance(), &windowing::TApplication::ExceptionShown);
        QTemporaryDir parent;
        // The escape ends at the n, which is not a hexadecimal digit, so the folder name holds the
        // single control character 1 followed by "name".
        const QString odd = parent.path() + "/bad\x01name";
        QVERIFY(QDir().mkpath(odd));
        QVERIFY(QDir::setCurrent(odd));
        // The real menu item, triggered outside any event: only the handler's own
        // edge may catch, and the action's signal goes on to its other receivers.
        bool laterReceiverRan = false;
        // Slots run in the order they were connected, so this one comes after the form's own
        // handler and runs only if that handler let no exception out through the signal.
        auto later = connect(Form1->N3, &QAction::triggered, this, [&] { laterReceiverRan = true; });
        Form1->N3->trigger();
        // The lambda refers to a local variable, so the connection must not outlive this test.
        disconnect(later);
        QVERIFY(laterReceiverRan);
        QCOMPARE(boxes.texts.size(), 1);
        const QString expected = windowing::TApplication::Instance()->Title() +
                                 "|Путь к странице содержит недопустимые символы: «" + app::PagePath(1).simplified() +
                                 "».";
        QCOMPARE(boxes.texts[0], expected);
        QVERIFY(QDir::setCurrent(course_.path()));
        QVERIFY(LoadBy([] { Form1->N21Click(); }, QString("Лабораторная работа№2")));
        // The page load spun the loop well past any report the command had queued.
        QCOMPARE(shown.count(), 1);
    }

    void accessibility()
    {
        // The toolbar speaks although it shows no caption; its hints say the same.
        const QStringList names{"Назад", "Домой", "Вперёд", "Выход"};
        skin::TsSpeedButton *buttons[] = {Form1->sSpeedButton1, Form1->sSpeedButton2, Form1->sSpeedButton3,
                                          Form1->sSpeedButton4};
        QStringList found;
        CollectNames(QAccessible::queryAccessibleInterface(Form1), QAccessible::Button, found);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(found.contains(names[i]));
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(buttons[i]);
            QCOMPARE(button->text(QAccessible::Name), names[i]);
            QCOMPARE(button->role(), QAccessible::Button);
            QVERIFY(button->state().focusable);
            QVERIFY(buttons[i]->text().isEmpty());
            QCOMPARE(buttons[i]->toolTip(), names[i]);
        }
        QStringList items;
        CollectNames(QAccessible::queryAccessibleInterface(Form1), QAccessible::MenuItem, items);
        for (int page = 1; page <= 12; ++page)
            QVERIFY2(items.contains(QString::fromUtf16(app::Page(page).caption)), qPrintable(items.join("|")));

        // The page itself: its heading, once a screen reader is there.
        QAccessible::setActive(true);
        QVERIFY(LoadBy([] { Form1->N11Click(); }));
        auto headings = [this] {
            QStringList names;
            CollectNames(QAccessible::queryAccessibleInterface(View()), QAccessible::Heading, names);
            return names;
        };
        // The page's tree arrives from the engine's own process some time after the load, so the
        // heading is polled for; on failure the message lists the headings that were found.
        QTRY_VERIFY2(headings().contains("Лабораторная работа№1"), qPrintable(headings().join("|")));
    }

    void toolbarFromKeyboard()
    {
        skin::TsSpeedButton *buttons[] = {Form1->sSpeedButton1, Form1->sSpeedButton2, Form1->sSpeedButton3,
                                          Form1->sSpeedButton4};
        // Key events sent to a null widget go to whatever has the focus in the active window, so
        // the window must be active before any key is sent.
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        const auto focus = [] { return QApplication::focusWidget(); };
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(static_cast<QWidget *>(nullptr), k, m);
        };
        // Along the toolbar, then into the page; and back.
        buttons[0]->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < 4; ++i) {
            key(Qt::Key_Tab);
            QTRY_COMPARE(focus(), buttons[i]);
        }
        key(Qt::Key_Tab);
        // The focus lands in a widget inside the engine's view, so only its place below the
        // browser component is checked.
        QTRY_VERIFY(focus() && Form1->WebBrowser1->isAncestorOf(focus()));
        buttons[3]->setFocus(Qt::TabFocusReason);
        for (int i = 2; i >= 0; --i) {
            // Shift+Tab arrives in Qt as the key Backtab with Shift still held, so the test sends
            // it that way.
            key(Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_COMPARE(focus(), buttons[i]);
        }
        // A click leaves the focus where it was.
        View()->setFocus();
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(!buttons[1]->hasFocus());

        // The focus is drawn: the same button looks otherwise without it.
        buttons[0]->setFocus(Qt::TabFocusReason);
        // Taken while the button has the focus; the second picture is taken after the focus has
        // moved, so the two differ only if the focus is visible.
        const QImage focused = buttons[0]->grab().toImage();
        View()->setFocus();
        QVERIFY(focused != buttons[0]->grab().toImage());

        // Enter and Space press the focused button (Back: nothing to go back to).
        QSignalSpy pressed(buttons[0], &QAbstractButton::clicked);
        buttons[0]->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
        key(Qt::Key_Enter, Qt::KeypadModifier);
        key(Qt::Key_Space);
        QCOMPARE(pressed.count(), 3);
        // With Ctrl held, Return must not press the button, so the count stays at 3.
        key(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(pressed.count(), 3);
    }

    void keysOfTheWindow()
    {
        // Alt+Home goes home from the page.
        QVERIFY(LoadBy([] { Form1->N21Click(); }, 3));
        Form1->activateWindow();
        View()->setFocus();
        // Either the view or its inner widget may report the focus, and it can arrive late;
        // Alt+Home sent earlier would not be tested from within the page.
        QTRY_VERIFY(View()->hasFocus() || View()->focusProxy()->hasFocus());
        QVERIFY(LoadBy([] { QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Home, Qt::AltModifier); }, 1));

        // F10 takes the menu bar as Alt alone does: the first item chosen,
        // the arrows moving along it, Escape back to the page.
        QMenuBar *bar = Form1->MainMenu1;
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
        QTRY_COMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), bar->actions().first());
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Right);
        QCOMPARE(bar->activeAction(), bar->actions().at(1));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Down);
        // The arrow to the right moved from the introduction to the laboratory works, so Down must
        // open that menu and no other.
        QTRY_COMPARE(QApplication::activePopupWidget(), Form1->N1);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape); // the menu closes
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Escape goes one level at a time: the first closes the menu and leaves the bar with the
        // keys, and the next gives them back to the page.
        QCOMPARE(QApplication::focusWidget(), bar);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape); // the bar lets go
        QVERIFY(!bar->activeAction());
        QVERIFY(QApplication::focusWidget() && View()->isAncestorOf(QApplication::focusWidget()));
        // F10 again lets go as well.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), bar);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
        QVERIFY(!bar->activeAction());
        QVERIFY(QApplication::focusWidget() && View()->isAncestorOf(QApplication::focusWidget()));
        // Alt alone keeps its own way in and out beside F10's.
        QTest::keyPress(static_cast<QWidget *>(nullptr), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(static_cast<QWidget *>(nullptr), Qt::Key_Alt, Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), bar->actions().first());
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
        QVERIFY(QApplication::focusWidget() && View()->isAncestorOf(QApplication::focusWidget()));
        // An item chosen from the keyboard opens its page; the page has the keys again.
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), bar);
        // F10 chose the first entry, the introduction, which has no submenu, so Return triggers it
        // directly and page 1 loads.
        QVERIFY(LoadBy([] { QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return); }, 1));
        QVERIFY(QApplication::focusWidget() && View()->isAncestorOf(QApplication::focusWidget()));
    }

    // Has to remain the last test: once the application is marked as terminated, later tests would
    // run in a program that is ending. The window must still be visible then, so ending is not
    // done by hiding it.
    void exitEndsTheProgram()
    {
        Form1->sSpeedButton4->click();
        QTRY_VERIFY(windowing::TApplication::Instance()->Terminated());
        QVERIFY(Form1->isVisible());
    }

    void cleanupTestCase() { QDir::setCurrent(startDir_); }
};

// The order matters: the process is prepared before the application object exists, and the message
// handler is in place before the forms are created, since their bindings are made then. The end
// steps run after the tests, while the application and the test object are both still alive.
int main(int argc, char **argv)
{
    app::PrepareProcess();
    UseLinkedBrowser();
    qInstallMessageHandler(CollectBindingWarnings);
    windowing::TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    // Null brings back Qt's default handler, so that messages during the tests are no longer
    // swallowed.
    qInstallMessageHandler(nullptr);
    MainWindowTest test;
    const int rc = QTest::qExec(&test, argc, argv);
    application.RunEndSteps();
    return rc;
}

#include "test_mainwindow.moc"
