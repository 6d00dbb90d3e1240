// The skin engine on small windows of its own: which windows take the skin,
// the standard look without one, the frame's buttons and mouse handling, the
// icon strip, and giving the skin back when the manager goes.
#include "piecechecks.h"
#include "skinfixtures.h"

#include "embeddedskin.h"
#include "skin/controls/tspanel.h"
#include "skin/controls/tsspeedbutton.h"
#include "skin/data/skinpackagereader.h"
#include "skin/data/skinpackagewriter.h"
#include "skin/data/tsskinmanager.h"
#include "skin/style/skinengine.h"
#include "skin/style/skinstyle.h"
#include "skin/style/systemmenu.h"
#include "skin/style/windowframe.h"
#include "windowing/form.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <memory>

using skin::TsSkinManager;
using skin::TsStoredSkin;

namespace {

// A resource that cannot be opened gives empty bytes, which makeManager() takes as no internal
// skin.
QByteArray embeddedPackage()
{
    QFile file(embeddedSkinResourcePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The embedded skin with extra options appended, packed again.
QByteArray embeddedWith(const QByteArray &moreOptions)
{
    skin::Result<skin::SkinPackage> package = skin::ReadSkinPackage(embeddedPackage());
    QList<skin::SkinPackageMember> members = package.value().Members();
    for (skin::SkinPackageMember &member : members) {
        // Only the option text changes. The leading line break ends whatever line the text stopped
        // on, so the addition can begin with a section header.
        if (skin::SkinPackage::IsOptionsName(member.name))
            member.data += "\r\n" + moreOptions;
    }
    return skin::WriteSkinPackage(skin::SkinPackage(members)).value();
}

// A manager with a painting engine; `package` empty means no internal skin.
std::unique_ptr<TsSkinManager> makeManager(const QByteArray &package)
{
    auto manager = std::make_unique<TsSkinManager>();
    // The engine is attached before the skin is loaded, and the tests find it again from the
    // manager through SkinEngine::Of().
    skin::SkinEngine::Attach(manager.get());
    manager->BeginLoading();
    if (!package.isEmpty()) {
        TsStoredSkin stored;
        stored.Name = QStringLiteral("4444");
        stored.Data = package;
        manager->SetInternalSkins({stored});
    }
    // The name is set without a package too, so the manager then asks for a skin that was not
    // stored.
    manager->setSkinName(QStringLiteral("4444"));
    manager->EndLoading();
    return manager;
}

// One plain colour at 48 x 48. The skin-aware button and the plain button compared with it both
// take their icon from here, so a difference between them comes from the drawing of the control.
QPixmap glyph()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(QColor(40, 90, 200));
    return pixmap;
}

// A form as the reader's main window is built: menu bar with a drop-down,
// a client area holding a skin-aware panel with a speed button, and a
// control the skin does not know.
class FixtureForm : public windowing::TForm {
public:
    explicit FixtureForm(int tag = 0)
    {
        // The tag has to be in place before the first show, because that is when a window takes
        // the skin or is passed over.
        SetTag(tag);
        auto *client = new QWidget;
        setCentralWidget(client);
        panel = new skin::TsPanel(client);
        panel->setGeometry(0, 0, 400, 81);
        button = new skin::TsSpeedButton(panel);
        button->setGeometry(32, 16, 81, 57);
        button->setIcon(glyph());
        foreign = new QFrame(client);
        foreign->setGeometry(0, 100, 50, 50);
        bar = new QMenuBar;
        setMenuBar(bar);
        menu = bar->addMenu(QStringLiteral("Работы"));
        menu->addAction(QStringLiteral("Первая"));
        menu->addAction(QStringLiteral("Вторая"));
        bar->addAction(QStringLiteral("Справка"));
        // A fixed size and place before the first show give the tests known values to compare with
        // once the frame has been added or removed.
        resize(400, 300);
        move(40, 30);
    }
    // Qt puts layout work off until events are handled. Activating the layout by hand gives the
    // central widget its real size even before the form has been shown.
    QSize clientSize()
    {
        layout()->activate();
        return centralWidget()->size();
    }

    // Handles for the tests to reach the widgets. The class deletes none of them itself, as Qt
    // parents own their children.
    skin::TsPanel *panel;
    skin::TsSpeedButton *button;
    QFrame *foreign;
    QMenuBar *bar;
    QMenu *menu;
};

// grab() renders the widget with its children and does not read the screen. RGB32 has no alpha and
// gives both sides of a comparison the same format, which QImage's equality needs.
QImage shot(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

} // namespace

// Each test builds its own manager and then its form, so locals are destroyed form first and a
// window does not outlive the engine that skinned it, except where a test resets the manager on
// purpose.
class SkinEngineTest : public QObject {
    Q_OBJECT

private slots:
    void formTakesSkinAtFirstShow()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        // Measured before the first show, so that it can be compared with the client area inside
        // the frame.
        const QSize client = form.clientSize();
        // No style has been set on the form yet, so the style found after show() comes from
        // showing it.
        QVERIFY(!form.testAttribute(Qt::WA_SetStyle));
        form.show();
        auto *engine = skin::SkinEngine::Of(manager.get());
        QVERIFY(engine->IsSkinned(&form));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        const skin::WindowFrame *frame = skin::WindowFrame::Of(&form);
        QVERIFY(frame);
        QCOMPARE(form.contentsMargins(), frame->Margins());
        QCOMPARE(form.clientSize(), client); // the frame adds to the outer size
        // The edges add 8 pixels both across and down, and the title comes on top of that. A form
        // 400 wide becomes 408 wide, while the height grows by 8 plus the title height. The menu
        // bar is in the sum only because the client area does not include it.
        QCOMPARE(form.size(), client + QSize(8, 0) + QSize(0, 8 + frame->TitleHeight() + form.bar->height()));
        QCOMPARE(form.style(), engine->Style());
        QCOMPARE(form.menu->style(), engine->Style());
        QCOMPARE(form.panel->style(), engine->Style());
        // A control no list names keeps the standard style and colours.
        QCOMPARE(form.foreign->style(), QApplication::style());
        QCOMPARE(form.foreign->palette(), QApplication::palette(form.foreign));
        // One added later takes the skin when it is polished.
        auto *later = new QWidget(form.centralWidget());
        later->show();
        QCOMPARE(later->style(), engine->Style());
    }

    void excludedAndUnskinnedWindows_data()
    {
        QTest::addColumn<bool>("withSkin");
        QTest::addColumn<int>("tag");
        // This row has a working skin, so the form can be passed over only because of its tag. The
        // next row has an ordinary tag but no skin.
        QTest::newRow("tag -98") << true << -98;
        QTest::newRow("no internal skin") << false << 0;
    }
    void excludedAndUnskinnedWindows()
    {
        QFETCH(bool, withSkin);
        QFETCH(int, tag);
        auto manager = makeManager(withSkin ? embeddedPackage() : QByteArray());
        // Makes sure the manager is in the state the row is about; otherwise an inactive skin
        // would let the tag row pass for the wrong reason.
        QCOMPARE(manager->Active(), withSkin);
        FixtureForm form(tag);
        const QSize outer = form.size();
        form.show();
        QVERIFY(!skin::SkinEngine::Of(manager.get())->IsSkinned(&form));
        QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(form.size(), outer);
        QCOMPARE(form.style(), QApplication::style());
        QCOMPARE(form.bar->style(), QApplication::style());
        QCOMPARE(form.palette(), QApplication::palette(&form));
        // The drop-down is a window of its own and is shown separately, so its style is checked
        // after it has been opened.
        form.menu->popup(form.mapToGlobal(QPoint(20, 20)));
        QCOMPARE(form.menu->style(), QApplication::style());
        form.menu->hide();
    }

    void standardLookWithoutSkin()
    {
        auto manager = makeManager(QByteArray());
        QCOMPARE(manager->SkinInfo(), QStringLiteral("N/A"));
        FixtureForm form;
        form.show();
        // The skin-aware controls draw exactly as the plain controls they are made of.
        QFrame plainPanel(form.centralWidget());
        // These settings spell out the standard look expected of the skin-aware panel. A change to
        // the panel's own defaults has to be repeated here.
        plainPanel.setFrameShape(QFrame::StyledPanel);
        plainPanel.setFrameShadow(QFrame::Raised);
        plainPanel.setAttribute(Qt::WA_StyledBackground);
        plainPanel.setGeometry(form.panel->geometry());
        // The plain button and panel are declared after the form, so they are destroyed first and
        // leave their parents before those delete their children.
        QToolButton plainButton(&plainPanel);
        plainButton.setAutoRaise(true);
        plainButton.setIconSize(QSize(48, 48));
        plainButton.setIcon(glyph());
        plainButton.setGeometry(form.button->geometry());
        // The button was added before this call and is shown along with its parent.
        plainPanel.show();
        QCOMPARE(shot(form.button), shot(&plainButton));
        // The grab includes child widgets, so this compares the button inside the panel as well as
        // the panel's own ground.
        QCOMPARE(shot(form.panel), shot(&plainPanel));
    }

    void switchingOffGivesTheLookBack()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        const QSize client = form.clientSize();
        const QSize outer = form.size();
        form.show();
        // Without this, the checks below would also pass for a form that never had a frame.
        QVERIFY(form.size() != outer);
        // The drop-down is open while the manager goes, so a visible popup has to change its style
        // as well.
        form.menu->popup(form.mapToGlobal(QPoint(20, 20)));
        const QImage skinned = shot(form.panel);
        manager.reset(); // the manager switches itself off as it goes
        QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(!skin::WindowFrame::Of(&form));
        QCOMPARE(form.contentsMargins(), QMargins());
        // It is the client area that must keep its size; the outer window gives up what the frame
        // had added.
        QCOMPARE(form.clientSize(), client);
        for (QWidget *widget : std::initializer_list<QWidget *>{&form, form.bar, form.menu, form.panel, form.button})
            QCOMPARE(widget->style(), QApplication::style());
        QCOMPARE(form.palette(), QApplication::palette(&form));
        QCOMPARE(form.foreign->palette(), QApplication::palette(form.foreign));
        // Style pointers alone would not show that the panel is really painted differently, so the
        // picture is compared too.
        QVERIFY(shot(form.panel) != skinned);
        form.menu->hide();
    }

    void iconStripOnlyWhereTheSkinHasIt_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<bool>("strip");
        // The embedded options have no ICOLINE section, which makes this the row without a strip.
        QTest::newRow("embedded skin, no ICOLINE") << embeddedPackage() << false;
        QTest::newRow("skin with ICOLINE") << embeddedWith("[ICOLINE]\r\nIMAGERECT=0,50,21,19\r\n") << true;
    }
    void iconStripOnlyWhereTheSkinHasIt()
    {
        QFETCH(QByteArray, package);
        QFETCH(bool, strip);
        auto manager = makeManager(package);
        FixtureForm form;
        form.show();
        form.menu->popup(form.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(form.menu));
        const QImage list = shot(form.menu);
        const skin::SkinModel &model = *manager->Skin();
        const skin::SkinPiece panel = model.Piece(u"MAINMENU", skin::SkinState::Normal);
        // Confirms that the list is drawn from the MAINMENU piece before the colour of that piece
        // is used as a reference below.
        QCOMPARE(piecechecks::cornersMismatch(list, list.rect(), panel), QString());
        // Left of the captions, in the first item: the list's own ground, or the strip.
        const QRgb ground = panel.Picture().pixel(panel.rect.width() / 2, panel.rect.height() / 2);
        // The probe begins just inside the left border, so that border pixels are not taken for a
        // strip.
        const int left = panel.borders.left();
        const QRect item = form.menu->actionGeometry(form.menu->actions().first());
        bool plain = true;
        // Eight pixels at the middle height of the first item are compared with the ground. A
        // single different one clears `plain`, which means a strip; in the row without ICOLINE all
        // eight must match, and !plain is false as `strip` is.
        for (int x = left; x < left + 8; ++x)
            plain = plain && (list.pixel(x, item.center().y()) & RGB_MASK) == (ground & RGB_MASK);
        QCOMPARE(!plain, strip);
        form.menu->hide();
    }

    void captionButtons_data()
    {
        QTest::addColumn<int>("button");
        // The sub-control travels through the data table as an int and is turned back into the
        // enum in the test.
        QTest::newRow("close") << int(QStyle::SC_TitleBarCloseButton);
        QTest::newRow("maximise and restore") << int(QStyle::SC_TitleBarMaxButton);
        QTest::newRow("minimise") << int(QStyle::SC_TitleBarMinButton);
    }
    void captionButtons()
    {
        QFETCH(int, button);
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const skin::WindowFrame *frame = skin::WindowFrame::Of(&form);
        // The option and the rectangle are worked out anew on each call, because the buttons sit
        // elsewhere once the window has been maximised.
        auto rectOf = [&](QStyle::SubControl control) {
            const QStyleOptionTitleBar option = frame->TitleBarOption();
            return form.style()->subControlRect(QStyle::CC_TitleBar, &option, control, &form);
        };
        const auto control = QStyle::SubControl(button);
        const QRect rect = rectOf(control);
        const skin::SkinModel &model = *manager->Skin();
        const QString section = control == QStyle::SC_TitleBarCloseButton ? "CAPTIONCLOSE"
                                : control == QStyle::SC_TitleBarMaxButton ? "CAPTIONMAXIMIZE"
                                                                          : "CAPTIONMINIMIZE";
        // The three comparisons follow the mouse: untouched, hovering, pressed. Each grab shows
        // the state left by the step before it, so their order matters.
        QCOMPARE(piecechecks::wholeMismatch(shot(&form), rect.topLeft(), model.Piece(section, skin::SkinState::Normal)),
                 QString());
        QTest::mouseMove(&form, rect.center());
        QCOMPARE(piecechecks::wholeMismatch(shot(&form), rect.topLeft(), model.Piece(section, skin::SkinState::Hot)),
                 QString());
        QTest::mousePress(&form, Qt::LeftButton, {}, rect.center());
        QCOMPARE(
            piecechecks::wholeMismatch(shot(&form), rect.topLeft(), model.Piece(section, skin::SkinState::Pressed)),
            QString());
        // Taken before the release, since it is the release that carries out the button's action
        // and may change the geometry.
        const QRect normal = form.geometry();
        QTest::mouseRelease(&form, Qt::LeftButton, {}, rect.center());
        switch (control) {
        case QStyle::SC_TitleBarCloseButton:
            QVERIFY(!form.isVisible()); // the form's close operation: hidden
            break;
        case QStyle::SC_TitleBarMaxButton:
            QVERIFY(form.isMaximized());
            // The window may reach its new size only after further events, so the comparison is
            // retried.
            QTRY_COMPARE(form.geometry(), form.screen()->availableGeometry());
            // The size button now shows the restore piece. It is expected in its hot state because
            // the pointer has not been moved since the release.
            QCOMPARE(piecechecks::wholeMismatch(shot(&form), rectOf(QStyle::SC_TitleBarNormalButton).topLeft(),
                                                model.Piece(u"CAPTIONRESTORE", skin::SkinState::Hot)),
                     QString());
            QTest::mouseClick(&form, Qt::LeftButton, {}, rectOf(QStyle::SC_TitleBarNormalButton).center());
            QVERIFY(!form.isMaximized());
            QTRY_COMPARE(form.geometry(), normal);
            break;
        default: QVERIFY(form.isMinimized()); break;
        }
    }

    void titleAndEdgesFollowTheMouse()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const skin::WindowFrame *frame = skin::WindowFrame::Of(&form);
        // All the positions below are in form coordinates, so a point on the title stays on the
        // title while the window moves.
        const QRect start = form.geometry();
        // Offscreen, no window system moves it: the frame follows the mouse itself.
        const QPoint onTitle = frame->TitleBarRect().center() - QPoint(60, 0);
        // A press alone, or one that ends within the drag distance, moves nothing.
        QTest::mouseClick(&form, Qt::LeftButton, {}, onTitle);
        QTest::mousePress(&form, Qt::LeftButton, {}, onTitle);
        QTest::mouseMove(&form, onTitle + QPoint(1, 1));
        QVERIFY(!frame->FollowsMouse());
        QTest::mouseRelease(&form, Qt::LeftButton, {}, onTitle + QPoint(1, 1));
        // The button is up by now, so even a long move must do nothing: the release has to forget
        // the press before it.
        QTest::mouseMove(&form, onTitle + QPoint(30, 20));
        QCOMPARE(form.geometry(), start);
        // The press alone does not start the drag. The longer move that follows does.
        QTest::mousePress(&form, Qt::LeftButton, {}, onTitle);
        QVERIFY(!frame->FollowsMouse());
        QTest::mouseMove(&form, onTitle + QPoint(30, 20));
        QVERIFY(frame->FollowsMouse());
        // The window came along: the pointer is over the same place of it again.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, onTitle);
        // The window moves by the whole (30,20); the stretch covered before the drag began is not
        // lost.
        QCOMPARE(form.geometry(), start.translated(30, 20));

        const QPoint corner(form.width() - 2, form.height() - 2);
        // The arrow is checked first, so the diagonal cursor below must come from moving onto the
        // corner.
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(&form, corner);
        QCOMPARE(form.cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mousePress(&form, Qt::LeftButton, {}, corner);
        QTest::mouseMove(&form, corner + QPoint(40, 25));
        // Resizing from the bottom right leaves the top left in place, so form coordinates still
        // hold and the release is at the shifted point, unlike after the title drag.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, corner + QPoint(40, 25));
        QCOMPARE(form.size(), start.size() + QSize(40, 25));

        // The window has been moved and enlarged since `onTitle` was computed, but the point still
        // lies on the title, also when maximised.
        QTest::mouseDClick(&form, Qt::LeftButton, {}, onTitle);
        QVERIFY(form.isMaximized());
        QTest::mouseDClick(&form, Qt::LeftButton, {}, onTitle);
        QVERIFY(!form.isMaximized());
        // The presses inside the double clicks must not leave a drag behind.
        QVERIFY(!frame->FollowsMouse());
    }

    // The system menu: its items by the window's state, and Закрыть as the
    // close operation (Alt+F4 on it; the keys are tried on the real program).
    void systemMenuItemsFollowTheState()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        // Counts how often the form is asked to close, so a second request would be noticed as
        // well as a missing one.
        int closes = 0;
        connect(&form, &windowing::TForm::OnClose, &form, [&closes](windowing::TCloseAction &) { ++closes; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        skin::WindowFrame *frame = skin::WindowFrame::Of(&form);
        QVERIFY(frame->WindowMenu());
        QMenu *menu = frame->WindowMenu()->Menu();
        // Puts the whole menu into one line in order: "-" for a separator, "!" before a disabled
        // item, and the text without its & marks. A disabled Размер reads "!Размер".
        const auto enabled = [menu] {
            QStringList names;
            for (QAction *action : menu->actions())
                names << (action->isSeparator() ? QStringLiteral("-")
                                                : (action->isEnabled() ? QString() : QStringLiteral("!")) +
                                                      QString(action->text()).remove(u'&'));
            return names.join(u' ');
        };
        // A right click on the title opens it; the items are set as it opens.
        QTest::mouseClick(&form, Qt::RightButton, {}, frame->TitleBarRect().center());
        QTRY_VERIFY(menu->isVisible());
        // In a window of normal size only Restore is disabled.
        QCOMPARE(enabled(), QStringLiteral("!Восстановить Переместить Размер Свернуть Развернуть - Закрыть"));
        QCOMPARE(menu->actions().last()->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
        menu->hide();
        frame->ToggleMaximized();
        QVERIFY(form.isMaximized());
        // The menu is opened again because its items are set on opening. A maximised window can be
        // restored, minimised or closed, but not moved, sized or maximised.
        frame->WindowMenu()->PopupFromKeyboard();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(enabled(), QStringLiteral("Восстановить !Переместить !Размер Свернуть !Развернуть - Закрыть"));
        // Opening from the keyboard selects the first item, so Return below triggers Restore
        // without any arrow key.
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!form.isMaximized());
        QVERIFY(!menu->isVisible());

        // Triggered directly while the menu is closed. The close may be handled later in the event
        // loop, hence the retry.
        menu->actions().last()->trigger();
        QTRY_COMPARE(closes, 1);
    }

    // F11: full screen shows the page alone (no border, no title); the way
    // back gives the frame and the normal geometry again. Full screen counts
    // as maximised for the size button, Restore and the system menu.
    void fullScreenHidesTheFrame_data()
    {
        // `back` names the way out of full screen; every way must end in the same state.
        QTest::addColumn<QString>("back");
        QTest::newRow("F11 again") << QStringLiteral("F11");
        QTest::newRow("Escape") << QStringLiteral("Escape");
        QTest::newRow("size button's toggle") << QStringLiteral("toggle");
        QTest::newRow("Восстановить") << QStringLiteral("restore");
    }
    void fullScreenHidesTheFrame()
    {
        QFETCH(QString, back);
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        form.show();
        // Waits until the window is active and not merely exposed, because key presses follow and
        // the keyboard belongs to the active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        skin::WindowFrame *frame = skin::WindowFrame::Of(&form);
        const QRect normal = form.geometry();
        const QMargins framed = form.contentsMargins();
        // With empty margins to start from, the check for no margins in full screen would prove
        // nothing.
        QVERIFY(!framed.isNull());

        QTest::keyClick(&form, Qt::Key_F11);
        QTRY_VERIFY(form.isFullScreen());
        // Full screen covers the whole screen, whereas a maximised window is compared with the
        // available area.
        QTRY_COMPARE(form.geometry(), form.screen()->geometry());
        QCOMPARE(form.contentsMargins(), QMargins());
        QVERIFY(frame->TitleBarRect().isEmpty());
        QVERIFY(frame->Enlarged());
        QVERIFY(!frame->IsResizable());
        QMenu *menu = frame->WindowMenu()->Menu();
        frame->WindowMenu()->PopupFromKeyboard();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->actions().first()->isEnabled()); // Восстановить
        // Index 4 counts from Restore at 0 through Move, Size and Minimise. The separator comes
        // after it.
        QVERIFY(!menu->actions().at(4)->isEnabled());  // Развернуть
        menu->hide();

        // The first two ways go through the keyboard and the others call the frame directly. Only
        // "restore" reaches the last branch.
        if (back == u"F11")
            QTest::keyClick(&form, Qt::Key_F11);
        else if (back == u"Escape")
            QTest::keyClick(&form, Qt::Key_Escape);
        else if (back == u"toggle")
            frame->ToggleMaximized();
        else
            frame->Restore();
        QTRY_VERIFY(!form.isFullScreen());
        // The way back leads straight to the normal window, although full screen counted as
        // maximised.
        QVERIFY(!form.isMaximized());
        QTRY_COMPARE(form.geometry(), normal);
        QCOMPARE(form.contentsMargins(), framed);
        QVERIFY(!frame->TitleBarRect().isEmpty());
    }

    // Move from the system menu where no window manager answers: the window
    // follows the pointer with no button held until a click; Escape puts it back.
    void systemMenuMoveFollowsThePointer()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        skin::WindowFrame *frame = skin::WindowFrame::Of(&form);
        const QRect start = form.geometry();
        // The move is measured from the middle of the title: a pointer 25 right and 15 below this
        // point shifts the window by exactly (25,15).
        const QPoint anchor = frame->TitleBarRect().center();
        // The round that cancels comes first. Escape puts the window back at `start`, so the
        // second round begins from the same geometry; the other way round, `start` would be out of
        // date.
        for (const bool keep : {false, true}) {
            frame->StartKeyboardDrag(false);
            QVERIFY(frame->FollowsMouse());
            QTest::mouseMove(&form, anchor + QPoint(25, 15));
            QCOMPARE(form.geometry(), start.translated(25, 15));
            // The click goes to `anchor` because the window has come along and that place is under
            // the pointer again. Clicking at the shifted point would mean another move.
            if (keep)
                QTest::mouseClick(&form, Qt::LeftButton, {}, anchor);
            else
                QTest::keyClick(&form, Qt::Key_Escape);
            QVERIFY(!frame->FollowsMouse());
            // The click keeps the new place and Escape returns to the old one. The size is
            // compared too, so this drag must not resize.
            QCOMPARE(form.geometry(), keep ? start.translated(25, 15) : start);
        }
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(SkinEngineTest)
#include "test_skinengine.moc"
