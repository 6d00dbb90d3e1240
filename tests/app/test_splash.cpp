// The title window: mouse and key routing, geometry and drawing, what
// assistive technology sees, and the ways of leaving it through the real
// modal display.
#include "app/pagecatalogue.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/serving/archiveregistry.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"
#include "windowing/exceptions.h"
#include "windowing/timage.h"
#include "windowing/windowlesshost.h"

#include "support/linkedbrowser.h"
#include "support/boxcloser.h"
#include "support/fixturecourse.h"
#include "support/whentrue.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QtTest>

using windowing::TApplication;

namespace {

// Drives the title window Form2 and the main window Form1 as a user would and checks what is
// drawn, counted and left open. The early cases show Form2 directly and call FormActivate
// themselves; the ending cases show Form1 and call FocusEntered, which returns only after the
// modal title window has gone, so their steps are queued beforehand through WhenSplashIsUp. The
// cases share one pair of forms, the current directory and the counter OpenPressed, so each must
// put back what it changes. Expected button pictures are composed here pixel by pixel and compared
// with a grab of the window.
TApplication *App() { return TApplication::Instance(); }

QWidget *Host() { return Form2->clientArea; }
// A function and not a constant like the points below, because Form2 does not exist until main
// creates it and its geometry changes on activation.
QPoint OnButton() { return Form2->SpeedButton1->geometry().center(); }
// These points are in clientArea coordinates and fit the activated layout of 835x610. Image1
// covers rows 0 to 208 and Image2 rows 209 to 574, while Image2 ends at column 813, so x = 824
// falls on the bare strip to its right.
const QPoint kOnImage1(100, 100);
const QPoint kOnImage2(100, 300);
const QPoint kOnRightStrip(824, 400);
const QPoint kOutside(-60, 900);

// What the button area must show: the lower picture, the frame of the
// state, then the glyph without its white.
QImage ExpectedButton(windowing::TSpeedButton::State state)
{
    const QRect r = Form2->SpeedButton1->geometry();
    // Image2's picture starts at its own origin, so the button's rectangle is shifted by Image2's
    // position. With the button at (288, 368) and Image2 at (0, 209), the part copied starts at
    // (288, 159). RGB32 fixes the alpha at opaque, so later comparisons depend on colour alone.
    QImage out =
        Form2->Image2->Rendered().copy(r.translated(-Form2->Image2->pos())).convertToFormat(QImage::Format_RGB32);
    if (state != windowing::TSpeedButton::Up) {
        const QRgb light = Form2->SpeedButton1->palette().color(QPalette::Light).rgb();
        const QRgb dark = Form2->SpeedButton1->palette().color(QPalette::Dark).rgb();
        // A raised frame is light at the top and left and dark at the bottom and right; the
        // pressed one swaps the two colours.
        const QRgb tl = state == windowing::TSpeedButton::Down ? dark : light;
        const QRgb br = state == windowing::TSpeedButton::Down ? light : dark;
        const int w = r.width(), h = r.height();
        for (int x = 0; x < w; ++x)
            out.setPixel(x, 0, tl);
        for (int y = 0; y < h; ++y)
            out.setPixel(0, y, tl);
        // Drawn after the top and left edges on purpose: the bottom-left and top-right corners
        // belong to both pairs of lines and must end up in the bottom and right colour.
        for (int x = 0; x < w; ++x)
            out.setPixel(x, h - 1, br);
        for (int y = 0; y < h; ++y)
            out.setPixel(w - 1, y, br);
    }
    const QImage glyph = QImage(":/splash/open.bmp").convertToFormat(QImage::Format_RGB32);
    // The bottom-left pixel of the glyph gives the colour that counts as see-through.
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    // Centres the 232x77 glyph on the 217x113 button: (217 - 232) / 2 is -7 and (113 - 77) / 2 is
    // 18 in whole numbers. Pressed, it moves one pixel right and down.
    const QPoint at = state == windowing::TSpeedButton::Down ? QPoint(-6, 19) : QPoint(-7, 18);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            // The glyph is wider than the button, so its first and last columns fall outside and
            // have to be skipped. At x = -7 columns 7 to 223 remain. It is laid over the frame,
            // not under it.
            if (glyph.pixel(x, y) != key && out.rect().contains(p))
                out.setPixel(p, glyph.pixel(x, y));
        }
    return out;
}

QImage GrabButton()
{
    return Host()->grab(Form2->SpeedButton1->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Runs `steps` inside the modal display once it is up.
void WhenSplashIsUp(std::function<void()> steps)
{
    // Visibility alone is not enough, because other cases show Form2 without the modal display.
    // Call this before the step that enters the display, since that step does not return until the
    // window is gone.
    WhenTrue([] { return Form2->InModalDisplay() && Form2->isVisible(); }, std::move(steps));
}

void ClickButton()
{
    QTest::mousePress(Host(), Qt::LeftButton, {}, OnButton());
    QTest::mouseRelease(Host(), Qt::LeftButton, {}, OnButton());
}

// Names of the nodes with `role` below `node`, depth first. Some interfaces
// are Qt's own classes, whose type information the undefined-behaviour check
// cannot see from here.
__attribute__((no_sanitize("vptr"))) void CollectNames(QAccessibleInterface *node, QAccessible::Role role,
                                                       QStringList &names, int depth = 0)
{
    // A child may come back null, and the depth limit ends the walk if the tree is unexpectedly
    // deep.
    if (!node || depth > 10)
        return;
    if (node->role() == role)
        names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        CollectNames(node->child(i), role, names, depth + 1);
}

// Shown and active, as the modal display leaves it, with the button focused.
bool ShowActive()
{
    Form2->show();
    Form2->FormActivate();
    // The offscreen platform activates a window on its first showing only.
    QApplication::setActiveWindow(Form2);
    return QTest::qWaitFor([] { return Form2->SpeedButton1->hasFocus(); }, 5000);
}

// Counts Form1's OnActivate signals for the whole process; initTestCase connects it before any
// case shows Form1, so endingA can demand exactly one.
int Form1Activations = 0;

} // namespace

// Runs the cases in the order they are declared, against the forms main has created. The temporary
// course folder is a member, so it outlives every case that opens a page from it.
class SplashTest : public QObject {
    Q_OBJECT
    QTemporaryDir course_;

private slots:
    void initTestCase()
    {
        QVERIFY(WriteFixtureCourse(course_.path()));
        // Page paths are formed from the current directory, so this makes the fixture course the
        // one the windows read.
        QVERIFY(QDir::setCurrent(course_.path()));
        connect(Form1, &windowing::TForm::OnActivate, [] { ++Form1Activations; });
    }

    // Comes first because these values hold only before the window is activated. Activation
    // replaces the size of 814x575 at (114, 39) with the geometry checked in geometryAndStrips.
    void definition()
    {
        QCOMPARE(Form2->windowTitle(), QString("Form2"));
        QVERIFY(Form2->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(Form2->windowFlags() & Qt::Tool); // no task-bar entry
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Form2->size(), QSize(814, 575));
        QCOMPARE(Form2->pos(), QPoint(114, 39));
        QCOMPARE(QImage(":/splash/banner.bmp").size(), QSize(800, 205));
        QCOMPARE(QImage(":/splash/lower.bmp").size(), QSize(815, 363));
        QCOMPARE(QImage(":/splash/open.bmp").size(), QSize(232, 77));
    }

    // A left press ties the release to whatever was pressed, so a release outside still counts for
    // the button and one that began on a picture does not. With the right and middle buttons, what
    // lies under the pointer at the release decides.
    void releaseRouting_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("handled");
        QTest::newRow("left on button, released outside") << int(Qt::LeftButton) << OnButton() << kOutside << true;
        QTest::newRow("left on button, released on it") << int(Qt::LeftButton) << OnButton() << OnButton() << true;
        QTest::newRow("left on picture, released on button") << int(Qt::LeftButton) << kOnImage1 << OnButton() << false;
        QTest::newRow("left on strip, released on button")
            << int(Qt::LeftButton) << kOnRightStrip << OnButton() << false;
        QTest::newRow("right on Image1, released on button") << int(Qt::RightButton) << kOnImage1 << OnButton() << true;
        QTest::newRow("right on button, released on Image2")
            << int(Qt::RightButton) << OnButton() << kOnImage2 << false;
        QTest::newRow("middle on Image2, released on button")
            << int(Qt::MiddleButton) << kOnImage2 << OnButton() << true;
    }
    void releaseRouting()
    {
        QFETCH(int, button);
        QFETCH(QPoint, press);
        QFETCH(QPoint, release);
        QFETCH(bool, handled);
        Form2->show();
        Form2->FormActivate();
        QSignalSpy calls(Form2->SpeedButton1, &windowing::TSpeedButton::OnMouseUp);
        QTest::mousePress(Host(), Qt::MouseButton(button), {}, press);
        QTest::mouseMove(Host(), release);
        QTest::mouseRelease(Host(), Qt::MouseButton(button), {}, release);
        QCOMPARE(calls.count(), handled ? 1 : 0);
        QCOMPARE(OpenPressed, handled ? 1 : 0);
        QVERIFY(!App()->Terminated());
        // Nothing resets the counter between rows, and the next row expects to count from zero.
        OpenPressed = 0;
        Form2->hide();
    }

    void geometryAndStrips()
    {
        // Sets a wrong position and size first, to show that activation imposes its own geometry
        // whatever the window had before.
        Form2->move(3, 5);
        Form2->resize(400, 300);
        Form2->show();
        Form2->FormActivate();
        QCOMPARE(Form2->geometry(), QRect(101, 74, 835, 610));
        QCOMPARE(Form2->Image1->geometry(), QRect(0, 0, 835, 209));
        QCOMPARE(Form2->Image2->geometry(), QRect(0, 209, 814, 366));
        QCOMPARE(Form2->SpeedButton1->geometry(), QRect(288, 368, 217, 113));

        const QImage shot = Host()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(835, 610));
        const QRgb face = Host()->palette().color(QPalette::Button).rgb();
        // Corners and inner points of the area no picture covers: Image2 ends before column 814
        // and, at 209 + 366, before row 575. These pixels must show the plain button-face colour.
        for (const QPoint p : {QPoint(814, 209), QPoint(834, 609), QPoint(824, 400), QPoint(0, 575), QPoint(813, 609)})
            QCOMPARE(shot.pixel(p), face);
        // The pictures: stretched by picking source pixels, opaque.
        const QImage banner = Form2->Image1->Rendered();
        const QImage lower = Form2->Image2->Rendered();
        QCOMPARE(banner.size(), QSize(835, 209));
        QCOMPARE(shot.copy(0, 0, 835, 209), banner.convertToFormat(QImage::Format_RGB32));
        // Stops at column 288, where the button begins and covers the picture.
        QCOMPARE(shot.copy(0, 209, 288, 366), lower.copy(0, 0, 288, 366).convertToFormat(QImage::Format_RGB32));
        const QImage source = QImage(":/splash/banner.bmp").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(banner.pixel(834, 208), source.pixel(799, 204));
        QCOMPARE(banner.pixel(0, 0), source.pixel(0, 0));
        // Each target pixel takes the source pixel under its centre. For x = 417 that is 835 * 800
        // / 1670 = 400, and for y = 104 it is 209 * 205 / 418 = 102 after rounding down. Blending
        // neighbours or sampling from the left edge would shift or soften the picture.
        QCOMPARE(banner.pixel(417, 104),
                 source.pixel((2 * 417 + 1) * 800 / (2 * 835), (2 * 104 + 1) * 205 / (2 * 209)));
        Form2->hide();
    }

    void buttonDrawing()
    {
        QVERIFY(ShowActive());
        Form2->SpeedButton1->clearFocus(); // the focus ring is focusRing's
        using S = windowing::TSpeedButton;
        QCOMPARE(Form2->SpeedButton1->CurrentState(), S::Up);
        QCOMPARE(GrabButton(), ExpectedButton(S::Up));

        QTest::mouseMove(Host(), OnButton());
        QCOMPARE(Form2->SpeedButton1->CurrentState(), S::Hot);
        QCOMPARE(GrabButton(), ExpectedButton(S::Hot));
        QCOMPARE(Host()->cursor().shape(), Qt::PointingHandCursor);

        QTest::mousePress(Host(), Qt::LeftButton, {}, OnButton());
        QCOMPARE(Form2->SpeedButton1->CurrentState(), S::Down);
        QCOMPARE(GrabButton(), ExpectedButton(S::Down));
        // Dragged off while held: no longer sunken.
        QTest::mouseMove(Host(), kOnImage1);
        // Only Down is ruled out here; whether a button dragged off looks Up or Hot is left open.
        QVERIFY(Form2->SpeedButton1->CurrentState() != S::Down);
        QCOMPARE(Host()->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseRelease(Host(), Qt::LeftButton, {}, kOnImage1);
        // The press began on the button, so its release over the picture still counted. The
        // counter is cleared and the focus given back for the cases that follow.
        OpenPressed = 0;
        Form2->SpeedButton1->setFocus();
        Form2->hide();
    }

    void accessibleTree()
    {
        // The button has the window's focus before it is first shown.
        QCOMPARE(Form2->focusWidget(), Form2->SpeedButton1);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(Form2);
        QVERIFY(window);
        // The spoken name is set apart from the window title, which stays Form2.
        QCOMPARE(window->text(QAccessible::Name), QString("Электронный учебник"));
        QCOMPARE(Form2->windowTitle(), QString("Form2"));
        QStringList buttons, pictures;
        CollectNames(window, QAccessible::Button, buttons);
        CollectNames(window, QAccessible::Graphic, pictures);
        QCOMPARE(buttons, QStringList("Открыть!"));
        QCOMPARE(pictures.size(), 2);

        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(Form2->SpeedButton1);
        QCOMPARE(button->role(), QAccessible::Button);
        QVERIFY(button->state().focusable);
        QAccessibleActionInterface *actions = button->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(ShowActive());
        QVERIFY(button->state().focused);
        // A screen reader's press is the button's own release.
        QSignalSpy calls(Form2->SpeedButton1, &windowing::TSpeedButton::OnMouseUp);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(calls.count(), 1);
        QCOMPARE(OpenPressed, 1);
        // The window goes a little after the press, so this waits for it instead of checking at
        // once.
        QTRY_VERIFY(!Form2->isVisible());
        QVERIFY(!App()->Terminated());
        OpenPressed = 0;
    }

    void focusRing()
    {
        QVERIFY(ShowActive());
        const QImage shot = GrabButton();
        // The expected picture has no ring, which makes it the reference for every pixel off the
        // ring's edge.
        const QImage plain = ExpectedButton(windowing::TSpeedButton::Up);
        const QRect ring = Form2->SpeedButton1->FocusRing();
        const QRgb dark = Form2->SpeedButton1->palette().color(QPalette::WindowText).rgb();
        const QRgb light = Form2->SpeedButton1->palette().color(QPalette::Base).rgb();
        int onRing = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const bool edge = ring.contains(x, y) &&
                                  (x == ring.left() || x == ring.right() || y == ring.top() || y == ring.bottom());
                if (!edge) {
                    QVERIFY2(shot.pixel(x, y) == plain.pixel(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
                    continue;
                }
                ++onRing;
                // The ring alternates two colours like a chessboard, counted from the button's
                // top-left corner: (0, 0) would be dark and (1, 0) light. It therefore stays
                // visible on both pale and dark parts of the picture.
                QCOMPARE(shot.pixel(x, y), (x + y) % 2 == 0 ? dark : light);
            }
        // The perimeter counts each corner once, as 2 * (3 + 3) - 4 = 8 for a 3x3 ring. A ring
        // reaching past the button would give a smaller count, since only pixels inside the grab
        // are visited.
        QCOMPARE(onRing, 2 * (ring.width() + ring.height()) - 4);
        // Without the focus the button is drawn as before.
        Form2->SpeedButton1->clearFocus();
        QCOMPARE(GrabButton(), plain);
        Form2->SpeedButton1->setFocus();
        Form2->hide();
    }

    // Keys reach the button through the window's focus.
    void keyPresses_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("handled");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
        QTest::newRow("letter") << int(Qt::Key_O) << int(Qt::NoModifier) << false;
    }
    void keyPresses()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, handled);
        QVERIFY(ShowActive());
        QSignalSpy calls(Form2->SpeedButton1, &windowing::TSpeedButton::OnMouseUp);
        const auto k = Qt::Key(key);
        const auto m = Qt::KeyboardModifiers(modifiers);
        // With no widget given, QTest sends the key to whatever holds the focus, which tests the
        // route from the window to the button and not just the button's own handler.
        QTest::keyPress(static_cast<QWidget *>(nullptr), k, m);
        if (k == Qt::Key_Space && handled) {
            // Held: drawn pressed, not yet used.
            QCOMPARE(calls.count(), 0);
            QCOMPARE(Form2->SpeedButton1->CurrentState(), windowing::TSpeedButton::Down);
        }
        QTest::keyRelease(static_cast<QWidget *>(nullptr), k, m);
        QCOMPARE(calls.count(), handled ? 1 : 0);
        QCOMPARE(OpenPressed, handled ? 1 : 0);
        // Used, it goes once the page view is in the main window.
        QTRY_COMPARE(Form2->isVisible(), !handled);
        QVERIFY(!App()->Terminated());
        QCOMPARE(Form2->SpeedButton1->CurrentState(), windowing::TSpeedButton::Up);
        OpenPressed = 0;
        Form2->hide();
    }

    void endingA()
    {
        BoxCloser boxes;
        QSignalSpy splashActivations(Form2, &windowing::TForm::OnActivate);
        QSignalSpy splashCloses(Form2, &windowing::TForm::OnClose);
        bool keysLeftItUp = false;
        // Capturing by reference works because FocusEntered below does not return before the
        // display has ended, so the locals are still alive when these steps run.
        WhenSplashIsUp([&] {
            // The main window is blocked meanwhile; keys other than the
            // button's and the close keys do nothing here.
            QTest::keyClick(Form2->SpeedButton1, Qt::Key_Tab);
            QTest::keyClick(Form2->SpeedButton1, Qt::Key_Return, Qt::ControlModifier);
            // Recorded here and verified after the display ends. A failing QVERIFY would only
            // leave this lambda, and the title window would then stay up.
            keysLeftItUp = Form2->ModalResult == 0 && Form2->isVisible() && splashCloses.isEmpty();
            ClickButton();
        });
        Form1->show();
        App()->FocusEntered(Form1); // what Run does when it shows the window
        QVERIFY(keysLeftItUp);
        QCOMPARE(Form1Activations, 1);
        QCOMPARE(splashActivations.count(), 1);
        QCOMPARE(splashCloses.count(), 1);
        // ModalResult is 0 while the window is up and 2 once it has closed. Closing from outside
        // gives 2 as well, so it is OpenPressed that tells the two ways of leaving apart.
        QCOMPARE(Form2->ModalResult, 2);
        QCOMPARE(OpenPressed, 1);
        QVERIFY(!Form2->isVisible());
        QVERIFY(!App()->Terminated());
        QCOMPARE(App()->FocusedForm(), Form1);
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QCOMPARE(Form2->geometry(), QRect(101, 74, 835, 610));
        // The introduction opens.
        QTRY_COMPARE(browser::PageAddress::TokenOf(ReaderOf(Form1->WebBrowser1)->View()->url()),
                     browser::ArchiveRegistry::TokenFor(app::PagePath(1)));
        // Opened ahead behind the title window and again after it: one entry.
        QTRY_VERIFY(!ReaderOf(Form1->WebBrowser1)->View()->page()->isLoading());
        // A second entry would give the reader a Back step that leads to the same page.
        QCOMPARE(ReaderOf(Form1->WebBrowser1)->View()->history()->count(), 1);
        // Coming back to the main window never shows the splash again.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(Form1, &activate);
        App()->FocusEntered(Form1);
        QApplication::processEvents();
        QCOMPARE(Form1Activations, 1);
        QCOMPARE(splashActivations.count(), 1);
        QCOMPARE(boxes.texts, QStringList());
    }

    // The remaining cases end the program; each runs in a process of its own.
    void endingB()
    {
        // No button press takes place in this case, so the counter stays at 0, and closing the
        // title window then ends the program.
        OpenPressed = 0;
        WhenSplashIsUp([] { Form2->close(); }); // the window system's close request
        Form1->show();
        App()->FocusEntered(Form1);
        QCOMPARE(Form2->ModalResult, 2);
        QVERIFY(!Form2->isVisible());
        QTRY_VERIFY(App()->Terminated()); // the next loop takes the quit request
        QVERIFY(Form1->isVisible());
        // The introduction was still asked for.
        QTRY_COMPARE(browser::PageAddress::TokenOf(ReaderOf(Form1->WebBrowser1)->View()->url()),
                     browser::ArchiveRegistry::TokenFor(app::PagePath(1)));
    }

    // The button from the keyboard leaves the title window as the mouse
    // does; Escape and Alt+F4 are a close request from outside.
    void endingByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Alt+F4") << int(Qt::Key_F4) << int(Qt::AltModifier) << false;
    }
    void endingByKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        BoxCloser boxes;
        OpenPressed = 0;
        bool focused = false;
        WhenSplashIsUp([&] {
            // The display can be up before the button has the focus, and a key sent too early
            // would go elsewhere, so a second wait is nested in the first.
            WhenTrue([] { return Form2->SpeedButton1->hasFocus(); },
                     [&] {
                         // Reads the focus again instead of relying on the wait. If it is missing,
                         // closing the window lets FocusEntered return, and the check on focused
                         // reports the failure.
                         focused = Form2->SpeedButton1->hasFocus();
                         if (!focused) {
                             Form2->close(); // fails below rather than waiting
                             return;
                         }
                         QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key(key),
                                         Qt::KeyboardModifiers(modifiers));
                     });
        });
        Form1->show();
        App()->FocusEntered(Form1);
        QVERIFY(focused);
        QCOMPARE(Form2->ModalResult, 2);
        QVERIFY(!Form2->isVisible());
        QCOMPARE(OpenPressed, opens ? 1 : 0);
        if (opens) {
            QVERIFY(!App()->Terminated());
            QTRY_COMPARE(browser::PageAddress::TokenOf(ReaderOf(Form1->WebBrowser1)->View()->url()),
                         browser::ArchiveRegistry::TokenFor(app::PagePath(1)));
        } else {
            QTRY_VERIFY(App()->Terminated());
        }
        QCOMPARE(boxes.texts, QStringList());
    }

    // Quitting takes the title window down without asking it: ModalResult still becomes 2, but
    // OnClose is not raised, and Terminated is already true when FocusEntered returns.
    void quitWhileSplashIsUp()
    {
        QSignalSpy splashCloses(Form2, &windowing::TForm::OnClose);
        WhenSplashIsUp([] { App()->Terminate(); });
        Form1->show();
        App()->FocusEntered(Form1);
        QCOMPARE(Form2->ModalResult, 2);
        QCOMPARE(splashCloses.count(), 0);
        QVERIFY(App()->Terminated());
        QVERIFY(!Form2->isVisible());
    }

    // An exception from the close handler must cancel that close: the error is shown in a box,
    // ModalResult goes back to 0 and the window stays usable, so a second click can close it.
    void failingCloseHandlerKeepsSplashUp()
    {
        BoxCloser boxes;
        bool fail = true;
        auto connection = connect(Form2, &windowing::TForm::OnClose, [&fail](windowing::TCloseAction &) {
            if (fail)
                throw windowing::Exception("Сбой при закрытии");
        });
        // What the display shows after the error box, seen from inside it.
        bool upAfterBox = false;
        // Starts at -1 so that a step that never ran cannot pass for the expected 0.
        int resultAfterBox = -1;
        WhenSplashIsUp([&] {
            ClickButton();
            // Waits until the box has been recorded and Form2 is the active modal window again,
            // which means the box has gone. A click sent earlier would be blocked by it.
            WhenTrue([&] { return !boxes.texts.isEmpty() && QApplication::activeModalWidget() == Form2; },
                     [&] {
                         upAfterBox = Form2->isVisible();
                         resultAfterBox = Form2->ModalResult;
                         fail = false;
                         ClickButton();
                     });
        });
        Form1->show();
        App()->FocusEntered(Form1);
        // The handler holds a reference to the local variable fail, so it must be disconnected
        // before this function ends.
        disconnect(connection);
        QVERIFY(upAfterBox);
        QCOMPARE(resultAfterBox, 0);
        QCOMPARE(boxes.texts.size(), 1);
        // The recorded text ends with the exception's message plus a full stop, which the message
        // itself lacks.
        QVERIFY(boxes.texts[0].endsWith("|Сбой при закрытии."));
        QVERIFY(!Form2->isVisible());
        QVERIFY(!App()->Terminated());
    }
};

// Both forms must exist before qExec, because initTestCase and the cases use Form1 and Form2
// directly. The result is kept in rc so that the end steps can run after the last case and before
// the application object is destroyed.
int main(int argc, char **argv)
{
    app::PrepareProcess();
    UseLinkedBrowser();
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    SplashTest test;
    const int rc = QTest::qExec(&test, argc, argv);
    application.RunEndSteps();
    return rc;
}

#include "test_splash.moc"
