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
#include "skin/style/windowframe.h"
#include "windowing/form.h"

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Gives empty bytes when the resource cannot be opened, and makeManager takes empty bytes to mean
// no internal skin, so a failed read shows up as a manager that is not active.
QByteArray embeddedPackage()
{
    QFile file(embeddedSkinResourcePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The embedded skin with extra options appended, packed again.
QByteArray embeddedWith(const QByteArray &moreOptions)
{
    skin::Result<skin::SkinPackage> package = skin::readSkinPackage(embeddedPackage());
    QList<skin::SkinPackageMember> members = package.value().members();
    for (skin::SkinPackageMember &member : members) {
        // Only the options member grows; the others are packed again as they were read. The
        // leading line break puts the first added line, such as "[ICOLINE]", on a line of its own
        // even when the stored options do not end with one.
        if (skin::SkinPackage::isOptionsName(member.name))
            member.data += "\r\n" + moreOptions;
    }
    return skin::writeSkinPackage(skin::SkinPackage(members)).value();
}

// A manager with a painting engine; `package` empty means no internal skin.
std::unique_ptr<TsSkinManager> makeManager(const QByteArray &package)
{
    auto manager = std::make_unique<TsSkinManager>();
    // No pointer to the engine is kept here: the tests get it back with
    // SkinEngine::of(manager.get()).
    skin::SkinEngine::attach(manager.get());
    manager->beginLoading();
    if (!package.isEmpty()) {
        TsStoredSkin stored;
        stored.Name = QStringLiteral("4444");
        stored.Data = package;
        manager->setInternalSkins({stored});
    }
    // The name has to equal stored.Name above, as it is what picks the internal skin. It is set
    // for an empty package too; with no skin stored under it the manager stays inactive, which
    // excludedAndUnskinnedWindows checks.
    manager->setSkinName(QStringLiteral("4444"));
    manager->endLoading();
    return manager;
}

QPixmap glyph()
{
    // 48 by 48 is also the icon size standardLookWithoutSkin gives its plain button, so the
    // picture is drawn there unscaled.
    QPixmap pixmap(48, 48);
    pixmap.fill(QColor(40, 90, 200));
    return pixmap;
}

// A form as the reader's main window is built: menu bar with a drop-down,
// a client area holding a skin-aware panel with a speed button, and a
// control the skin does not know.
class FixtureForm : public windowing::TForm
{
public:
    // Tag 0 leaves the form open to the skin; excludedAndUnskinnedWindows passes -98 to keep it
    // out.
    explicit FixtureForm(int tag = 0)
    {
        SetTag(tag);
        auto *client = new QWidget;
        setCentralWidget(client);
        panel = new skin::TsPanel(client);
        // The panel is as wide as the form and 81 high. The button ends at y 73 inside it, and the
        // foreign frame starts at y 100, so the three never overlap apart from the button lying on
        // its panel.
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
        resize(400, 300);
        move(40, 30);
    }
    QSize clientSize()
    {
        // A form not shown yet may still have its layout pending, and the central widget would
        // then report a size from before it. Activating the layout first makes sizes taken before
        // and after show() comparable.
        layout()->activate();
        return centralWidget()->size();
    }

    // Plain pointers into the form's widget tree: they are valid only as long as the form lives.
    skin::TsPanel *panel;
    skin::TsSpeedButton *button;
    QFrame *foreign;
    QMenuBar *bar;
    QMenu *menu;
};

// Paints the widget with its children into an image, so a panel's shot includes its button. RGB32
// leaves alpha out of the comparison, so two shots are equal when their colours are.
QImage shot(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each test makes its own manager first and its form after it, so the form is destroyed before the
// manager. switchingOffGivesTheLookBack turns that round on purpose by resetting the manager while
// the form is still shown.
class SkinEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void formTakesSkinAtFirstShow()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        const QSize client = form.clientSize();
        // Building the form under an active manager must not style it yet; otherwise the checks
        // after show() would not prove that showing is what brings the skin.
        QVERIFY(!form.testAttribute(Qt::WA_SetStyle));
        form.show();
        auto *engine = skin::SkinEngine::of(manager.get());
        QVERIFY(engine->isSkinned(&form));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        const skin::WindowFrame *frame = skin::WindowFrame::of(&form);
        QVERIFY(frame);
        QCOMPARE(form.contentsMargins(), frame->margins());
        QCOMPARE(form.clientSize(), client); // the frame adds to the outer size
        // The margins add 8 to the width, and 8 plus the title height to the height; the menu bar
        // lies outside the client area and is counted separately. A client 400 wide thus gives a
        // form 408 wide.
        QCOMPARE(form.size(), client + QSize(8, 0) + QSize(0, 8 + frame->titleHeight() + form.bar->height()));
        QCOMPARE(form.style(), engine->style());
        QCOMPARE(form.menu->style(), engine->style());
        QCOMPARE(form.panel->style(), engine->style());
        // A control no list names keeps the standard style and colours.
        QCOMPARE(form.foreign->style(), QApplication::style());
        QCOMPARE(form.foreign->palette(), QApplication::palette(form.foreign));
        // One added later takes the skin when it is polished.
        auto *later = new QWidget(form.centralWidget());
        // The window is already visible, so showing the child polishes it at once and the style
        // can be checked without running the event loop.
        later->show();
        QCOMPARE(later->style(), engine->style());
    }

    void excludedAndUnskinnedWindows_data()
    {
        QTest::addColumn<bool>("withSkin");
        QTest::addColumn<int>("tag");
        // Each row has one reason for the standard look: here a skin is active and only the tag
        // keeps the form out, while in the next the tag is ordinary and there is no skin.
        QTest::newRow("tag -98") << true << -98;
        QTest::newRow("no internal skin") << false << 0;
    }
    void excludedAndUnskinnedWindows()
    {
        QFETCH(bool, withSkin);
        QFETCH(int, tag);
        auto manager = makeManager(withSkin ? embeddedPackage() : QByteArray());
        // Guards the first row: had the embedded skin failed to load, the form would stay plain
        // for the wrong reason and the checks below would still pass.
        QCOMPARE(manager->active(), withSkin);
        FixtureForm form(tag);
        const QSize outer = form.size();
        form.show();
        QVERIFY(!skin::SkinEngine::of(manager.get())->isSkinned(&form));
        QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(form.size(), outer);
        QCOMPARE(form.style(), QApplication::style());
        QCOMPARE(form.bar->style(), QApplication::style());
        QCOMPARE(form.palette(), QApplication::palette(&form));
        // A menu is a window of its own, so it is opened to show that it does not pick up the skin
        // when it appears either.
        form.menu->popup(form.mapToGlobal(QPoint(20, 20)));
        QCOMPARE(form.menu->style(), QApplication::style());
        form.menu->hide();
    }

    void standardLookWithoutSkin()
    {
        auto manager = makeManager(QByteArray());
        QCOMPARE(manager->skinInfo(), QStringLiteral("N/A"));
        FixtureForm form;
        form.show();
        // The skin-aware controls draw exactly as the plain controls they are made of.
        QFrame plainPanel(form.centralWidget());
        plainPanel.setFrameShape(QFrame::StyledPanel);
        plainPanel.setFrameShadow(QFrame::Raised);
        plainPanel.setAttribute(Qt::WA_StyledBackground);
        plainPanel.setGeometry(form.panel->geometry());
        // The plain button sits in the plain panel because the panel's shot includes its child.
        // Both are stack objects with parents: declared after the form, and the button last, they
        // are destroyed child first and no parent deletes them.
        QToolButton plainButton(&plainPanel);
        plainButton.setAutoRaise(true);
        plainButton.setIconSize(QSize(48, 48));
        plainButton.setIcon(glyph());
        plainButton.setGeometry(form.button->geometry());
        plainPanel.show();
        QCOMPARE(shot(form.button), shot(&plainButton));
        QCOMPARE(shot(form.panel), shot(&plainPanel));
    }

    void switchingOffGivesTheLookBack()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        const QSize client = form.clientSize();
        const QSize outer = form.size();
        form.show();
        // Makes sure the skin was really on; without it the checks after the reset could pass on a
        // form that never changed.
        QVERIFY(form.size() != outer);
        // The menu stays open across the reset, so a popup on screen has to give up the skin's
        // style as well.
        form.menu->popup(form.mapToGlobal(QPoint(20, 20)));
        const QImage skinned = shot(form.panel);
        manager.reset(); // the manager switches itself off as it goes
        QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(!skin::WindowFrame::of(&form));
        QCOMPARE(form.contentsMargins(), QMargins());
        QCOMPARE(form.clientSize(), client);
        for (QWidget *widget : std::initializer_list<QWidget *>{&form, form.bar, form.menu, form.panel, form.button})
            QCOMPARE(widget->style(), QApplication::style());
        QCOMPARE(form.palette(), QApplication::palette(&form));
        QCOMPARE(form.foreign->palette(), QApplication::palette(form.foreign));
        // Compares what is painted, since a widget could report the standard style and still draw
        // the skin.
        QVERIFY(shot(form.panel) != skinned);
        form.menu->hide();
    }

    void iconStripOnlyWhereTheSkinHasIt_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<bool>("strip");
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
        const skin::SkinModel &model = *manager->skin();
        const skin::SkinPiece panel = model.piece(u"MAINMENU", skin::SkinState::Normal);
        // Only the corners are compared because the items cover the middle of the list. An empty
        // string means no mismatch.
        QCOMPARE(piecechecks::cornersMismatch(list, list.rect(), panel), QString());
        // Left of the captions, in the first item: the list's own ground, or the strip.
        const QRgb ground = panel.picture().pixel(panel.rect.width() / 2, panel.rect.height() / 2);
        const int left = panel.borders.left();
        const QRect item = form.menu->actionGeometry(form.menu->actions().first());
        bool plain = true;
        // Samples eight pixels, from the inner side of the left border, at half the height of the
        // first item. A single pixel of another colour clears `plain`, and the mask ignores alpha,
        // which may differ between the two pictures.
        for (int x = left; x < left + 8; ++x)
            plain = plain && (list.pixel(x, item.center().y()) & RGB_MASK) == (ground & RGB_MASK);
        // Works both ways: the embedded skin must leave all eight pixels plain, and the one with
        // ICOLINE must change at least one.
        QCOMPARE(!plain, strip);
        form.menu->hide();
    }

    void captionButtons_data()
    {
        QTest::addColumn<int>("button");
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
        const skin::WindowFrame *frame = skin::WindowFrame::of(&form);
        // Asks the frame for a fresh option at each call, because the buttons move when the form
        // is maximised; a rectangle kept from before would then miss them. The result is in the
        // form's coordinates, as both the shots and the mouse events need.
        auto rectOf = [&](QStyle::SubControl control) {
            const QStyleOptionTitleBar option = frame->titleBarOption();
            return form.style()->subControlRect(QStyle::CC_TitleBar, &option, control, &form);
        };
        const auto control = QStyle::SubControl(button);
        const QRect rect = rectOf(control);
        const skin::SkinModel &model = *manager->skin();
        const QString section = control == QStyle::SC_TitleBarCloseButton ? "CAPTIONCLOSE"
                              : control == QStyle::SC_TitleBarMaxButton  ? "CAPTIONMAXIMIZE"
                                                                         : "CAPTIONMINIMIZE";
        QCOMPARE(piecechecks::wholeMismatch(shot(&form), rect.topLeft(), model.piece(section, skin::SkinState::Normal)),
                 QString());
        // The same place is checked three times, as Normal, Hot and Pressed, with one mouse event
        // between the checks. The order matters, since each state follows from the one before.
        QTest::mouseMove(&form, rect.center());
        QCOMPARE(piecechecks::wholeMismatch(shot(&form), rect.topLeft(), model.piece(section, skin::SkinState::Hot)),
                 QString());
        QTest::mousePress(&form, Qt::LeftButton, {}, rect.center());
        QCOMPARE(piecechecks::wholeMismatch(shot(&form), rect.topLeft(), model.piece(section, skin::SkinState::Pressed)),
                 QString());
        // Taken before the release, which is what carries out the button's command, so that
        // restoring can be compared with it.
        const QRect normal = form.geometry();
        QTest::mouseRelease(&form, Qt::LeftButton, {}, rect.center());
        switch (control) {
        case QStyle::SC_TitleBarCloseButton:
            QVERIFY(!form.isVisible()); // the form's close operation: hidden
            break;
        case QStyle::SC_TitleBarMaxButton:
            QVERIFY(form.isMaximized());
            // The new geometry may arrive after the window state has changed, so the comparison is
            // retried for a while.
            QTRY_COMPARE(form.geometry(), form.screen()->availableGeometry());
            // No mouse move is sent after the release, yet the restore button is expected to be
            // Hot already.
            QCOMPARE(piecechecks::wholeMismatch(shot(&form), rectOf(QStyle::SC_TitleBarNormalButton).topLeft(),
                                                model.piece(u"CAPTIONRESTORE", skin::SkinState::Hot)),
                     QString());
            QTest::mouseClick(&form, Qt::LeftButton, {}, rectOf(QStyle::SC_TitleBarNormalButton).center());
            QVERIFY(!form.isMaximized());
            QTRY_COMPARE(form.geometry(), normal);
            break;
        default:
            QVERIFY(form.isMinimized());
            break;
        }
    }

    void titleAndEdgesFollowTheMouse()
    {
        auto manager = makeManager(embeddedPackage());
        FixtureForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const skin::WindowFrame *frame = skin::WindowFrame::of(&form);
        const QRect start = form.geometry();
        // Offscreen, no window system moves it: the frame follows the mouse itself.
        const QPoint onTitle = frame->titleBarRect().center() - QPoint(60, 0);
        QTest::mousePress(&form, Qt::LeftButton, {}, onTitle);
        QVERIFY(frame->followsMouse());
        QTest::mouseMove(&form, onTitle + QPoint(30, 20));
        // The window came along: the pointer is over the same place of it again.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, onTitle);
        // The drag shifts the position by the mouse's way and leaves the size alone: a form at
        // (40, 30) ends at (70, 50).
        QCOMPARE(form.geometry(), start.translated(30, 20));

        // One pixel in from the last column and row, on the frame's corner: with a width of 408
        // that is x 406 of 0 to 407.
        const QPoint corner(form.width() - 2, form.height() - 2);
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(&form, corner);
        QCOMPARE(form.cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mousePress(&form, Qt::LeftButton, {}, corner);
        // Unlike the title drag, the top left corner stays put while the size changes, so the
        // release uses the same form coordinates as the move. A width of 408 grows to 448.
        QTest::mouseMove(&form, corner + QPoint(40, 25));
        QTest::mouseRelease(&form, Qt::LeftButton, {}, corner + QPoint(40, 25));
        QCOMPARE(form.size(), start.size() + QSize(40, 25));

        // onTitle was worked out before the resize but still lies on the title, which starts at
        // the same place and has only become wider. The second double-click undoes the first.
        QTest::mouseDClick(&form, Qt::LeftButton, {}, onTitle);
        QVERIFY(form.isMaximized());
        QTest::mouseDClick(&form, Qt::LeftButton, {}, onTitle);
        QVERIFY(!form.isMaximized());
    }
};

// The test class is declared in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(SkinEngineTest)
#include "tst_skinengine.moc"
