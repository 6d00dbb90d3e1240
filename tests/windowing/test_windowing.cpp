// The window layer: title and error-box rules, close operation, activation
// rule, end steps.
#include "windowing/accesskeys.h"
#include "windowing/application.h"
#include "windowing/applicationtitle.h"
#include "windowing/errorbox.h"
#include "windowing/exceptions.h"
#include "windowing/formfont.h"

#include "support/boxcloser.h"
#include "support/whentrue.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace windowing;

namespace {

class Recorder : public TForm {
    Q_OBJECT
public:
    QStringList *log = nullptr;
    QString name;
    TCloseAction action = caHide;
    ~Recorder() override
    {
        if (log)
            *log << QStringLiteral("destroy ") + name;
    }
public slots:
    void Activated() { *log << QStringLiteral("activate ") + name; }
    void Closing(windowing::TCloseAction &a) { a = action; }
};

class Thrower : public QObject {
    Q_OBJECT
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw Exception(QStringLiteral("Сбой навигации"));
        return QObject::event(e);
    }
};

} // namespace

class WindowingTest : public QObject {
    Q_OBJECT
private slots:
    // The designed face and height give the designed text height at 96 dpi.
    void formFontHasTheDesignedTextHeight()
    {
        QCOMPARE(QFontInfo(FormFont()).family(), QStringLiteral("DejaVu Sans"));
        QFont designed(QStringLiteral("MS Sans Serif"));
        designed.setPointSizeF(8.25);
        QCOMPARE(QFontInfo(designed).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QApplication::font(), FormFont());
        if (qFuzzyCompare(qApp->primaryScreen()->logicalDotsPerInch(), 96.0))
            QCOMPARE(QFontMetrics(QApplication::font()).height(), 13);
    }

    void title_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case exe") << "C:/Course/TEXTBOOK.EXE"
                                        << "Textbook";
        QTest::newRow("several dots") << "/opt/my.reader.exe"
                                      << "My";
        QTest::newRow("plain linux name") << "/usr/bin/textbook"
                                          << "Textbook";
        QTest::newRow("mixed case") << "/x/ReAdEr"
                                    << "Reader";
        QTest::newRow("one letter") << "/x/t.bin"
                                    << "T";
        QTest::newRow("cyrillic") << "/x/учебник"
                                  << "Учебник";
    }
    void title()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFromPath(path), title);
    }

    void errorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Файл не найден"
                                << "Файл не найден.";
        QTest::newRow("digit") << "Code 5"
                               << "Code 5.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!";
        QTest::newRow("parenthesis") << "Error (x)"
                                     << "Error (x)";
        QTest::newRow("blank") << "Trailing "
                               << "Trailing ";
        QTest::newRow("question") << "Why?"
                                  << "Why?.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorBoxText(message), shown);
    }

    void startupFailureText()
    {
        QCOMPARE(StartupFailureText("EOleSysError", "textbook", 0x4a3f10, "Класс не зарегистрирован"),
                 QString("Exception EOleSysError in module textbook at 004A3F10.\n"
                         "Класс не зарегистрирован.\n"));
        QCOMPARE(StartupFailureText("E", "m", 0, "Ends."), QString("Exception E in module m at 00000000.\nEnds.\n"));
    }

    void accessKeys_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("keys");
        QTest::newRow("numbered items") << QStringList{"Работа№1", "Работа№2", "Работа№3"} << "123";
        QTest::newRow("no latin") << QStringList{"Введение", "Список"} << "--";
        QTest::newRow("taken key skipped") << QStringList{"ab", "ab", "ab"} << "ab-";
        QTest::newRow("case-insensitive") << QStringList{"Ab", "a1"} << "A1";
    }
    void accessKeys()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, keys);
        QMenu menu;
        for (const QString &c : captions)
            menu.addAction(c);
        AssignAccessKeys(&menu);
        AssignAccessKeys(&menu); // idempotent
        QString got;
        for (QAction *a : menu.actions()) {
            const char key = AccessKeyOf(a->text());
            got += key ? QChar::fromLatin1(key) : QChar('-');
        }
        QCOMPARE(got, keys);
    }

    void escapingExceptionIsShownAndLoopGoesOn()
    {
        auto *app = TApplication::Instance();
        BoxCloser closer;
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(closer.texts.size(), 1);
        QCOMPARE(closer.texts.first(), app->Title() + "|Сбой навигации.");
        // And the program goes on: the next event is handled normally.
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        QTRY_VERIFY(handled);
    }

    void silentAbortShowsNothing()
    {
        auto *app = TApplication::Instance();
        QSignalSpy shown(app, &TApplication::ExceptionShown);
        app->HandleException(EAbort());
        QCOMPARE(shown.count(), 0);
    }

    void closingAForm_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("caHide") << int(caHide) << false << false << false;
        QTest::newRow("caNone") << int(caNone) << true << false << false;
        QTest::newRow("caMinimize") << int(caMinimize) << true << true << false;
        QTest::newRow("caFree") << int(caFree) << false << false << true;
    }
    void closingAForm()
    {
        QFETCH(int, action);
        QFETCH(bool, visible);
        QFETCH(bool, minimized);
        QFETCH(bool, destroyed);
        auto *app = TApplication::Instance();
        QVERIFY(app->MainForm()); // created in initTestCase
        Recorder *other = nullptr;
        app->CreateForm(other);
        QPointer<Recorder> guard(other);
        other->action = TCloseAction(action);
        connect(other, &TForm::OnClose, other, &Recorder::Closing);
        other->show();
        other->Close();
        QCOMPARE(other->isVisible(), visible);
        QCOMPARE(other->isMinimized(), minimized);
        QVERIFY(!app->Terminated());
        if (destroyed) {
            QTRY_VERIFY(guard.isNull());
            QVERIFY(other == nullptr); // the global reference is cleared too
        } else {
            delete other;
        }
    }

    void closeRequestFromWindowSystem()
    {
        Recorder *other = nullptr;
        TApplication::Instance()->CreateForm(other);
        other->show();
        QVERIFY(!other->close()); // Qt's close goes through our rules: hidden, not destroyed
        QVERIFY(!other->isVisible());
        QVERIFY(other);
        delete other;
    }

    void activationRule()
    {
        auto *app = TApplication::Instance();
        QStringList log;
        Recorder *a = nullptr;
        Recorder *b = nullptr;
        app->CreateForm(a);
        app->CreateForm(b);
        a->log = b->log = &log;
        a->name = "a";
        b->name = "b";
        connect(a, &TForm::OnActivate, a, &Recorder::Activated);
        connect(b, &TForm::OnActivate, b, &Recorder::Activated);

        app->FocusEntered(a);
        app->FocusEntered(a); // focus moving inside the window
        QCOMPARE(log, QStringList{"activate a"});

        // A message box that comes and goes, or another program: no new event.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(a, &activate);
        QCOMPARE(log, QStringList{"activate a"});

        app->FocusEntered(b);
        app->FocusEntered(a);
        QCOMPARE(log, (QStringList{"activate a", "activate b", "activate a"}));

        // The modal display's record: pushed to b, popped back to a, silently.
        app->PushFocusRecord(b);
        QCOMPARE(app->FocusedForm(), b);
        app->PopFocusRecord();
        QCOMPARE(app->FocusedForm(), a);
        QApplication::sendEvent(a, &activate);
        QCOMPARE(log.size(), 3);

        // A window manager's late word that a window already hidden again
        // (a title window left at once) was activated changes nothing, so
        // the window shown now raises no second event when it is activated.
        a->show();
        QApplication::sendEvent(b, &activate);
        QApplication::sendEvent(a, &activate);
        QCOMPARE(log.size(), 3);
        a->hide();

        a->log = b->log = nullptr;
        delete a; // destroying takes it out of the record
        QCOMPARE(app->FocusedForm(), nullptr);
        delete b;
    }

    // While a window is in the modal display the main window behind it takes
    // no input: a click on its button does nothing. Once the display ends
    // the button works again.
    void modalDisplayBlocksTheMainWindow()
    {
        auto *app = TApplication::Instance();
        TForm *main = app->MainForm();
        auto *button = new QPushButton(QStringLiteral("Кнопка"), main);
        auto removeButton = qScopeGuard([button] { delete button; });
        button->setGeometry(10, 10, 100, 30);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QSignalSpy clicked(button, &QPushButton::clicked);
        // Through the main window's window, as the window system hands a click
        // on: a click sent to the widget itself would pass any modality.
        auto click = [main, button] {
            QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, button->mapTo(main, button->rect().center()));
        };
        Recorder *modal = nullptr;
        app->CreateForm(modal);
        QWidget *activeModal = nullptr;
        bool mainBlocked = false;
        WhenTrue([&] { return modal->isVisible(); },
                 [&] {
                     activeModal = QApplication::activeModalWidget();
                     mainBlocked = QGuiApplication::modalWindow() == modal->windowHandle();
                     click();
                     modal->ModalResult = mrCancel;
                 });
        QCOMPARE(modal->ShowModal(), mrCancel);
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(activeModal, modal);
        QVERIFY(mainBlocked);
        click();
        QCOMPARE(clicked.count(), 1);
        delete modal;
        main->hide();
    }

    void mainFormCloseRequestsStop()
    {
        // Last: it ends the loop. The main window stays shown until the end steps.
        auto *app = TApplication::Instance();
        app->MainForm()->show();
        app->MainForm()->Close();
        QVERIFY(app->MainForm()->isVisible());
        QTRY_VERIFY(app->Terminated());
    }

public:
    QStringList *endLog = nullptr;

private slots:
    void initTestCase()
    {
        Recorder *main = nullptr;
        TApplication::Instance()->CreateForm(main);
        main->name = "main";
        QCOMPARE(TApplication::Instance()->MainForm(), main);
        Recorder *second = nullptr;
        TApplication::Instance()->CreateForm(second); // later forms never become main
        QCOMPARE(TApplication::Instance()->MainForm(), main);
        delete second;
    }
};

// Cases that run the message loop to its end, each in a process of its own
// with a fresh application (see CMakeLists.txt).
class ProgramRunTest : public QObject {
    Q_OBJECT
private slots:
    // End steps: forms hidden, destroyed newest first, then the services.
    void endSteps()
    {
        auto *app = TApplication::Instance();
        QStringList log;
        Recorder *first = nullptr;
        Recorder *second = nullptr;
        app->AddShutdownStep([&] { log << "services"; });
        const int rc = app->Execute([&] {
            app->CreateForm(first);
            app->CreateForm(second);
            first->log = second->log = &log;
            first->name = "Form1";
            second->name = "Form2";
            QTimer::singleShot(0, [&] { first->Close(); });
            app->Run();
        });
        QCOMPARE(rc, 0);
        QCOMPARE(log, (QStringList{"destroy Form2", "destroy Form1", "services"}));
        QVERIFY(!first && !second); // the references are cleared
    }

    // Start show commands: maximised opens maximised and active; minimised
    // shows nothing and raises no activation until the user first restores it.
    void startShowCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("maximized") << int(TShowCommand::Maximized);
        QTest::newRow("minimized") << int(TShowCommand::MinimizedNoActivate);
    }
    void startShowCommand()
    {
        QFETCH(int, command);
        const bool minimized = TShowCommand(command) == TShowCommand::MinimizedNoActivate;
        auto *app = TApplication::Instance();
        Recorder *main = nullptr;
        QStringList log;
        QString atStart;
        int afterRestore = -1;
        app->SetStartShowCommand(TShowCommand(command));
        const int rc = app->Execute([&] {
            app->CreateForm(main);
            main->log = &log;
            main->name = "main";
            QObject::connect(main, &TForm::OnActivate, main, &Recorder::Activated);
            const auto started = [&] { return minimized ? main->isMinimized() : main->isMaximized(); };
            WhenTrue(started, [&] {
                if (minimized) {
                    // The window system's word that it is active changes nothing yet.
                    QEvent activate(QEvent::WindowActivate);
                    QApplication::sendEvent(main, &activate);
                }
                atStart = QString("%1 %2 %3").arg(log.size()).arg(main->isMinimized()).arg(main->isMaximized());
                if (minimized) {
                    main->setWindowState(Qt::WindowNoState); // the user restores it
                    main->show();
                }
                WhenTrue([&] { return !log.isEmpty(); },
                         [&] {
                             afterRestore = int(log.size());
                             main->log = nullptr;
                             main->Close();
                         });
            });
            app->Run();
        });
        QCOMPARE(rc, 0);
        QCOMPARE(atStart, QString(minimized ? "0 1 0" : "1 0 1"));
        QCOMPARE(afterRestore, 1);
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    // "run <function>": one case of ProgramRunTest in this process.
    if (argc > 1 && qstrcmp(argv[1], "run") == 0) {
        ProgramRunTest test;
        argv[1] = argv[0];
        return QTest::qExec(&test, argc - 1, argv + 1);
    }
    WindowingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowing.moc"
