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
    void Popup(QPoint global);
    // Below the title-bar icon, as the keyboard opens it.
    void PopupFromKeyboard();
    // The menu, made on first use (for tests).
    QMenu *Menu();

private:
    void UpdateItems();

    WindowFrame *frame_;
    QPointer<QMenu> menu_;
    QAction *restore_ = nullptr;
    QAction *move_ = nullptr;
    QAction *size_ = nullptr;
    QAction *minimize_ = nullptr;
    QAction *maximize_ = nullptr;
    QAction *close_ = nullptr;
    QAction *open_ = nullptr;
};

} // namespace skin
