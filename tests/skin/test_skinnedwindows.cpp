// The reader's own windows under the embedded skin: the settings table, the
// main window's frame, title bar, menus, toolbar, the error box and the
// splash background, each compared with the pieces of the loaded skin.
#include "piecechecks.h"

#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/reading/twebbrowser.h"
#include "skin/data/skinsettingsloader.h"
#include "skin/style/skinengine.h"
#include "skin/style/windowframe.h"
#include "windowing/application.h"
#include "windowing/exceptions.h"

#include "support/linkedbrowser.h"
#include "support/fixturecourse.h"
#include "support/splashdismisser.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

using skin::SkinState;
using skin::TsMenuSupport;
using skin::TsSkinManager;
using skin::TsThirdPartyLists;
using namespace piecechecks;

namespace {

windowing::TApplication *App() { return windowing::TApplication::Instance(); }
// Follows the manager's skin pointer straight away, so this and Piece() work only after main() has
// created Form1 and a skin has been loaded.
const skin::SkinModel &Skin() { return *Form1->sSkinManager1->Skin(); }
skin::SkinPiece Piece(QStringView section, SkinState state = SkinState::Normal) { return Skin().Piece(section, state); }

// RGB32 has no alpha channel, so comparisons see the opaque colours as they appear in the widget.
// Callers still mask pixels with RGB_MASK, because the top byte of a pixel read is not part of the
// colour.
QImage Shot(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Asks the form's style for the rectangle, using the same option the frame describes its title bar
// with. The result is used directly as a position in Shot(Form1), so it must be in the form's own
// coordinates.
QRect TitleButton(QStyle::SubControl control)
{
    const QStyleOptionTitleBar option = skin::WindowFrame::Of(Form1)->TitleBarOption();
    return Form1->style()->subControlRect(QStyle::CC_TitleBar, &option, control, Form1);
}

} // namespace

// Lets toolbar_data() store a SkinState in a test column and toolbar() fetch it back.
Q_DECLARE_METATYPE(SkinState)

class SkinnedWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir course_;

private slots:
    // Qt Test runs this once before the other slots, and skips them if it fails. They all rely on
    // what it leaves behind: the form shown, the splash gone and the current directory set to the
    // fixture course. The dismisser is created before FocusEntered(), because the splash appears
    // during that call.
    void initTestCase()
    {
        QVERIFY(WriteFixtureCourse(course_.path()));
        QVERIFY(QDir::setCurrent(course_.path()));
        SplashDismisser dismisser;
        Form1->show();
        App()->FocusEntered(Form1); // the start-up gate: the splash is shown and dismissed
        QCOMPARE(OpenPressed, 1);
    }

    void settingsTable()
    {
        TsSkinManager fresh; // reads the same table; the window's manager stays the default
        QCOMPARE(skin::LoadSkinSettingsFile(fresh, QStringLiteral(":/forms/tform1.skin.ini")), QStringList());
        const TsSkinManager *manager = Form1->sSkinManager1;
        QCOMPARE(manager->objectName(), QStringLiteral("sSkinManager1"));
        // Checked while `fresh` is still alive, so the test fails if merely creating and loading a
        // second manager takes the default role from the window's own.
        QVERIFY(manager->IsDefault() && manager->Active());
        QCOMPARE(manager->SkinName(), QStringLiteral("4444"));
        QCOMPARE(manager->SkinInfo(), QStringLiteral("6.14"));
        QCOMPARE(manager->SkinDirectory(), QStringLiteral("/usr/share/textbook/skins"));
        QCOMPARE(manager->MenuSupport(), TsMenuSupport());
        QCOMPARE(manager->ThirdParty(), TsThirdPartyLists());
    }

    void frameAndTitleBar()
    {
        QCOMPARE(Form1->size(), QSize(711, 500)); // 4-pixel border and the title bar
        // The width is 711 less a 4-pixel border on each side: 711 - 8 = 703. The other 54 pixels
        // of height are used above and below the central widget.
        QCOMPARE(Form1->centralWidget()->size(), QSize(703, 446));
        QVERIFY(Form1->windowFlags() & Qt::FramelessWindowHint);
        const skin::WindowFrame *frame = skin::WindowFrame::Of(Form1);
        const QImage shot = Shot(Form1);
        // The frame's sides run the whole height: the FORM piece's side columns.
        const QImage form = Piece(u"FORM").Picture();
        // Collects the colours found in one column of the FORM piece, leaving out the 4 rows at
        // each end that belong to the corners. The test asks only whether a window pixel is among
        // them, since a side drawn to the window's height need not keep each source row at a known
        // place.
        auto sideColumn = [&](int x) {
            QSet<QRgb> colors;
            for (int y = 4; y < form.height() - 4; ++y)
                colors.insert(form.pixel(x, y) & RGB_MASK);
            return colors;
        };
        // Left and right are checked as mirror images: x = 0 pairs piece column 47 with window
        // column 710, and x = 3 pairs 44 with 707. The rows run from 40 to 490 in steps of 50,
        // which keeps them clear of the bottom border.
        for (int x = 0; x < 4; ++x) {
            for (int y = 40; y < 500; y += 50) {
                QVERIFY(sideColumn(x).contains(shot.pixel(x, y) & RGB_MASK));
                QVERIFY(sideColumn(47 - x).contains(shot.pixel(710 - x, y) & RGB_MASK));
            }
        }
        QCOMPARE(cornersMismatch(shot, frame->TitleBarRect(), Piece(u"FORMTITLE")), QString());
        QCOMPARE(wholeMismatch(shot, TitleButton(QStyle::SC_TitleBarCloseButton).topLeft(), Piece(u"CAPTIONCLOSE")),
                 QString());
        QCOMPARE(wholeMismatch(shot, TitleButton(QStyle::SC_TitleBarMaxButton).topLeft(), Piece(u"CAPTIONMAXIMIZE")),
                 QString());
        QCOMPARE(wholeMismatch(shot, TitleButton(QStyle::SC_TitleBarMinButton).topLeft(), Piece(u"CAPTIONMINIMIZE")),
                 QString());
    }

    void menuBarAndDropDown()
    {
        Form1->activateWindow(); // the bar follows the mouse in the active window only
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QMenuBar *bar = Form1->MainMenu1;
        const skin::SkinPiece line = Piece(u"MENULINE");
        QImage shot = Shot(bar);
        QCOMPARE(borderRowMismatch(shot, shot.rect(), line, 0), QString());
        QCOMPARE(borderRowMismatch(shot, shot.rect(), line, -1), QString());
        QCOMPARE(borderRowMismatch(shot, shot.rect(), line, -2), QString());

        // The item's place is taken in the bar's coordinates and serves twice: its centre is where
        // to click, and its rectangle is where the bar's picture is compared.
        const QRect item = bar->actionGeometry(Form1->N1->menuAction());
        QTest::mouseClick(bar, Qt::LeftButton, {}, item.center());
        QMenu *list = Form1->N1;
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // The bar is grabbed while its list is open, when the item must show its Pressed picture.
        QCOMPARE(cornersMismatch(Shot(bar), item, Piece(u"MENUITEM", SkinState::Pressed)), QString());

        shot = Shot(list);
        const skin::SkinPiece panel = Piece(u"MAINMENU");
        QCOMPARE(cornersMismatch(shot, shot.rect(), panel), QString());
        // No icon strip and no extra line: the list's own ground up to the captions.
        const QRgb ground = panel.Picture().pixel(panel.rect.width() / 2, panel.rect.height() / 2) & RGB_MASK;
        // The second entry is examined before the mouse is moved over the list. The loop reads the
        // 8 columns just inside the panel's left border, over the entry's full height, and each
        // pixel must equal the colour at the centre of the MAINMENU piece.
        const QRect second = list->actionGeometry(Form1->N21);
        for (int x = panel.borders.left(); x < panel.borders.left() + 8; ++x)
            for (int y = second.top(); y <= second.bottom(); ++y)
                QCOMPARE(shot.pixel(x, y) & RGB_MASK, ground);
        const QRect first = list->actionGeometry(Form1->N11);
        // Hovering changes the entry's look, so a new picture is taken here; `shot` still holds
        // the list as it was before.
        QTest::mouseMove(list, first.center());
        QCOMPARE(cornersMismatch(Shot(list), first, Piece(u"MENUITEM", SkinState::Hot)), QString());
        list->hide();
    }

    void toolbar_data()
    {
        QTest::addColumn<SkinState>("state");
        QTest::newRow("normal") << SkinState::Normal;
        QTest::newRow("hot") << SkinState::Hot;
        QTest::newRow("pressed") << SkinState::Pressed;
    }
    void toolbar()
    {
        QFETCH(SkinState, state);
        QCOMPARE(cornersMismatch(Shot(Form1->sPanel1), Form1->sPanel1->rect(), Piece(u"PANEL")), QString());
        skin::TsSpeedButton *home = Form1->sSpeedButton2;
        const QPoint middle = home->rect().center();
        // All rows use the same button, and the hot and pressed rows leave the mouse on or near
        // it. Moving to the panel's corner first gives each row the same start, and the normal row
        // needs nothing more.
        QTest::mouseMove(Form1->sPanel1, QPoint(5, 5));
        if (state != SkinState::Normal)
            QTest::mouseMove(home, middle);
        if (state == SkinState::Pressed)
            QTest::mousePress(home, Qt::LeftButton, {}, middle);
        // Grabbed between press and release, because the pressed face lasts only while the mouse
        // button is down.
        const QImage shot = Shot(home);
        if (state == SkinState::Pressed)
            QTest::mouseRelease(home, Qt::LeftButton, {}, QPoint(-20, -20)); // off the button: no command
        QCOMPARE(cornersMismatch(shot, home->rect(), Piece(u"SPEEDBUTTON", state)), QString());
        // The glyph on the face, one pixel down and right while pressed.
        const QImage glyph = home->icon().pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
        // Centres a 48-pixel glyph on an 81x57 button with integer division: (33 / 2, 9 / 2) gives
        // (16, 4), or (17, 5) while pressed. A change to the button's size must be repeated here.
        const QPoint at =
            QPoint((81 - 48) / 2, (57 - 48) / 2) + (state == SkinState::Pressed ? QPoint(1, 1) : QPoint());
        // Wraps the glyph as a piece without borders, so that wholeMismatch() can compare it in
        // the same way as a picture from the skin.
        const skin::SkinPiece glyphPiece{glyph, glyph.rect(), {}, false, false};
        QCOMPARE(wholeMismatch(shot, at, glyphPiece), QString());
    }

    // The box exists only while HandleException() is running, so a timer started beforehand has to
    // find it, record everything of interest and close it. The checks then run on the recorded
    // values, when the box itself is gone.
    void errorBox()
    {
        QImage shot;
        QRect ok, title;
        bool okHasIcon = true;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                // A picture already taken also ends the search, so later ticks, or a second box,
                // cannot overwrite the recorded values.
                if (!box || !box->isVisible() || !shot.isNull())
                    continue;
                shot = Shot(box);
                QAbstractButton *button = box->button(QMessageBox::Ok);
                // Converted to the box's coordinates, because the button is later looked up in the
                // picture of the whole box.
                ok = QRect(button->mapTo(box, QPoint()), button->size());
                okHasIcon = !button->icon().isNull();
                // Without a frame `title` stays a default QRect, which is not valid, and the check
                // after the call reports it.
                if (const skin::WindowFrame *frame = skin::WindowFrame::Of(box)) {
                    const QStyleOptionTitleBar option = frame->TitleBarOption();
                    title =
                        box->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, box);
                }
                // Comes last, since it dismisses the box and lets HandleException() return.
                button->click();
            }
        });
        poll.start();
        App()->HandleException(windowing::Exception(QStringLiteral("Сбой навигации")));
        QVERIFY(!shot.isNull());
        QVERIFY(title.isValid()); // the box got the self-drawn frame
        QVERIFY(!okHasIcon);      // its button icons were fetched again from the skin's style, which has none
        QCOMPARE(cornersMismatch(shot, shot.rect(), Piece(u"DIALOG")), QString());
        QCOMPARE(wholeMismatch(shot, title.topLeft(), Piece(u"CAPTIONCLOSE")), QString());
        skin::SkinPiece face = Piece(u"BUTTON");
        face.borders = QMargins(3, 3, 3, 3); // inside them the focus mark may be drawn
        QCOMPARE(cornersMismatch(shot, ok, face), QString());
    }

    void splashBackground()
    {
        auto *engine = skin::SkinEngine::Of(Form1->sSkinManager1);
        // The splash is the case where the two things part: the engine counts it as skinned, yet
        // it gets no self-drawn frame.
        QVERIFY(engine->IsSkinned(Form2));
        QVERIFY(!skin::WindowFrame::Of(Form2));
        const QColor face = Skin().Color(u"FORM", SkinState::Normal);
        QCOMPARE(Form2->clientArea->palette().color(QPalette::Button), face);
        const QImage shot = Shot(Form2->clientArea);
        // Both points must lie on bare background. If the splash layout changes so that a picture
        // or button covers one of them, choose another point.
        QCOMPARE(shot.pixel(824, 400) & RGB_MASK, face.rgb() & RGB_MASK);
        QCOMPARE(shot.pixel(100, 600) & RGB_MASK, face.rgb() & RGB_MASK);
        // Its pictures and button keep their own drawing, in the standard colours.
        for (QWidget *own : std::initializer_list<QWidget *>{Form2->Image1, Form2->Image2, Form2->SpeedButton1}) {
            // A widget with no style of its own reports the application's, so equal pointers show
            // that the skin's style was not set on it.
            QCOMPARE(own->style(), QApplication::style());
            QCOMPARE(own->palette(), QApplication::palette(own));
        }
    }

    // The same two comparisons as for the splash's own pictures: neither a style nor a palette
    // from the skin may reach the browser.
    void webBrowserNotSkinned()
    {
        QCOMPARE(Form1->WebBrowser1->style(), QApplication::style());
        QCOMPARE(Form1->WebBrowser1->palette(), QApplication::palette(Form1->WebBrowser1));
    }
};

// The order matters. The process is prepared and the browser chosen before the application object
// exists, both forms are created before the tests that use Form1 and Form2, and the end steps run
// after the tests while the application is still alive.
int main(int argc, char **argv)
{
    app::PrepareProcess();
    UseLinkedBrowser();
    windowing::TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    SkinnedWindowsTest test;
    const int rc = QTest::qExec(&test, argc, argv);
    application.RunEndSteps();
    return rc;
}

#include "test_skinnedwindows.moc"
