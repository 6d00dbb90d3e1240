#include "skin/style/systemmenu.h"

#include "skin/style/windowframe.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace skin {

SystemMenu::SystemMenu(WindowFrame *frame) : QObject(frame), m_frame(frame)
{
    QWidget *window = frame->window();
    const auto item = [this](const QString &text, auto act) {
        auto *action = new QAction(text, this);
        // After the menu has closed and let go of the pointer and keys.
        connect(action, &QAction::triggered, this,
                [this, act] { QTimer::singleShot(0, m_frame, [frame = m_frame, act] { act(frame); }); });
        return action;
    };
    m_restore = item(QStringLiteral("&Восстановить"), [](WindowFrame *f) { f->restore(); });
    m_move = item(QStringLiteral("&Переместить"), [](WindowFrame *f) { f->startKeyboardDrag(false); });
    m_size = item(QStringLiteral("&Размер"), [](WindowFrame *f) { f->startKeyboardDrag(true); });
    m_minimize = item(QStringLiteral("&Свернуть"), [](WindowFrame *f) { f->minimize(); });
    m_maximize = item(QStringLiteral("Р&азвернуть"), [](WindowFrame *f) { f->toggleMaximized(); });
    m_close = item(QStringLiteral("&Закрыть"), [](WindowFrame *f) { f->window()->close(); });
    m_close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    m_close->setShortcutContext(Qt::WindowShortcut);
    window->addAction(m_close);
    m_open = new QAction(this);
    m_open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    m_open->setShortcutContext(Qt::WindowShortcut);
    connect(m_open, &QAction::triggered, this, &SystemMenu::popupFromKeyboard);
    window->addAction(m_open);
}

SystemMenu::~SystemMenu() { delete m_menu; }

QMenu *SystemMenu::menu()
{
    if (!m_menu) {
        // A child of the window: it takes the window's skin when polished.
        m_menu = new QMenu(m_frame->window());
        m_menu->setObjectName(QStringLiteral("skinSystemMenu"));
        m_menu->addActions({m_restore, m_move, m_size, m_minimize, m_maximize});
        m_menu->addSeparator();
        m_menu->addAction(m_close);
        connect(m_menu, &QMenu::aboutToShow, this, &SystemMenu::updateItems);
    }
    return m_menu;
}

void SystemMenu::updateItems()
{
    const QWidget *window = m_frame->window();
    const bool maximized = window->isMaximized(), minimized = window->isMinimized();
    m_restore->setEnabled(maximized || minimized);
    m_move->setEnabled(!maximized && !minimized);
    m_size->setEnabled(m_frame->isResizable() && !minimized);
    m_minimize->setEnabled(m_frame->canMinimize() && !minimized);
    m_maximize->setEnabled(m_frame->canMaximize() && !maximized);
    m_close->setEnabled(m_frame->canClose());
}

void SystemMenu::popup(QPoint global) { menu()->popup(global); }

void SystemMenu::popupFromKeyboard()
{
    const QRect title = m_frame->titleBarRect();
    popup(m_frame->window()->mapToGlobal(QPoint(title.left(), title.bottom() + 1)));
    // The first item that can be used is chosen, as with any menu opened by a key.
    for (QAction *action : menu()->actions()) {
        if (action->isEnabled() && !action->isSeparator()) {
            menu()->setActiveAction(action);
            break;
        }
    }
}

} // namespace skin
