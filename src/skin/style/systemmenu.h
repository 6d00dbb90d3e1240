#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace skin {

class WindowFrame;

// The window's system menu on the skinned frame: Восстановить, Переместить,
// Размер, Свернуть, Развернуть and Закрыть, each enabled by the window's
// state. Alt+Space opens it and Alt+F4 closes the window, wherever the window
// manager leaves those keys to the program.
class SystemMenu : public QObject {
    Q_OBJECT
public:
    explicit SystemMenu(WindowFrame *frame);
    ~SystemMenu() override;

    // Opens the menu with its top-left corner at `global`.
    void popup(QPoint global);
    // Below the title-bar icon, as the keyboard opens it.
    void popupFromKeyboard();
    // The menu, made on first use (for tests).
    QMenu *menu();

private:
    void updateItems();

    WindowFrame *m_frame;
    QPointer<QMenu> m_menu;
    QAction *m_restore = nullptr;
    QAction *m_move = nullptr;
    QAction *m_size = nullptr;
    QAction *m_minimize = nullptr;
    QAction *m_maximize = nullptr;
    QAction *m_close = nullptr;
    QAction *m_open = nullptr;
};

} // namespace skin
