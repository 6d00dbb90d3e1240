/*
 * Makes the window's system menu and its two keyboard shortcuts. The actions are created at once,
 * because the shortcuts must work before the menu is ever opened; the QMenu itself is built on
 * first use and refreshes its items each time it is about to show. Chosen commands go to the
 * WindowFrame through a zero timer.
 */
#include "skin/style/systemmenu.h"

#include "skin/style/windowframe.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace skin {

SystemMenu::SystemMenu(WindowFrame *frame) : QObject(frame), frame_(frame)
{
    QWidget *window = frame->Window();
    // The frame is the timer's context object, so a command still waiting when the frame is
    // destroyed is dropped instead of running on a dead pointer.
    const auto item = [this](const QString &text, auto act) {
        auto *action = new QAction(text, this);
        // After the menu has closed and let go of the pointer and keys.
        connect(action, &QAction::triggered, this,
                [this, act] { QTimer::singleShot(0, frame_, [frame = frame_, act] { act(frame); }); });
        return action;
    };
    restore_ = item(QStringLiteral("&Восстановить"), [](WindowFrame *f) { f->Restore(); });
    move_ = item(QStringLiteral("&Переместить"), [](WindowFrame *f) { f->StartKeyboardDrag(false); });
    size_ = item(QStringLiteral("&Размер"), [](WindowFrame *f) { f->StartKeyboardDrag(true); });
    minimize_ = item(QStringLiteral("&Свернуть"), [](WindowFrame *f) { f->Minimize(); });
    maximize_ = item(QStringLiteral("Р&азвернуть"), [](WindowFrame *f) { f->ToggleMaximized(); });
    // close() sends the usual close event, so the window can still refuse.
    close_ = item(QStringLiteral("&Закрыть"), [](WindowFrame *f) { f->Window()->close(); });
    close_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    close_->setShortcutContext(Qt::WindowShortcut);
    // A shortcut needs its action on a widget; the window serves, as the menu may not exist yet.
    window->addAction(close_);
    open_ = new QAction(this);
    open_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    open_->setShortcutContext(Qt::WindowShortcut);
    connect(open_, &QAction::triggered, this, &SystemMenu::PopupFromKeyboard);
    window->addAction(open_);
}

// The menu is the window's child, not this object's, so it is deleted here. If the window has
// deleted it already, the QPointer is null and nothing happens.
SystemMenu::~SystemMenu() { delete menu_; }

QMenu *SystemMenu::Menu()
{
    if (!menu_) {
        // A child of the window: it takes the window's skin when polished.
        menu_ = new QMenu(frame_->Window());
        menu_->setObjectName(QStringLiteral("skinSystemMenu"));
        menu_->addActions({restore_, move_, size_, minimize_, maximize_});
        menu_->addSeparator();
        menu_->addAction(close_);
        connect(menu_, &QMenu::aboutToShow, this, &SystemMenu::UpdateItems);
    }
    return menu_;
}

void SystemMenu::UpdateItems()
{
    const QWidget *window = frame_->Window();
    const bool maximized = frame_->Enlarged(), minimized = window->isMinimized();
    // A Wayland client can neither move itself nor place the pointer.
    const bool placesItself = !QGuiApplication::platformName().startsWith(u"wayland");
    // Restoring makes sense only from one of these two states.
    restore_->setEnabled(maximized || minimized);
    move_->setEnabled(placesItself && !maximized && !minimized);
    size_->setEnabled(placesItself && frame_->IsResizable() && !minimized);
    minimize_->setEnabled(frame_->CanMinimize() && !minimized);
    maximize_->setEnabled(frame_->CanMaximize() && !maximized);
    close_->setEnabled(frame_->CanClose());
}

void SystemMenu::Popup(QPoint global) { Menu()->popup(global); }

void SystemMenu::PopupFromKeyboard()
{
    const QRect title = frame_->TitleBarRect();
    // The row just below the title bar: with top 0 and height 30, bottom() is 29 and the menu
    // opens at 30.
    Popup(frame_->Window()->mapToGlobal(QPoint(title.left(), title.bottom() + 1)));
    // The first item that can be used is chosen, as with any menu opened by a key.
    for (QAction *action : Menu()->actions()) {
        // Popup has already emitted aboutToShow, so UpdateItems has set the states read here. In a
        // normal window Restore is disabled and Move is chosen; on Wayland Move and Size are
        // disabled too, and Minimize comes next if the frame allows it.
        if (action->isEnabled() && !action->isSeparator()) {
            Menu()->setActiveAction(action);
            break;
        }
    }
}

} // namespace skin
