#include "windowing/menubarkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace windowing {
namespace {

// Gives the focus back to where it was once the menu bar is done with the
// keyboard: Escape with no menu open, or an item chosen. Alt does this
// itself; a bar given the focus by a call does not.
class FocusReturn : public QObject {
public:
    explicit FocusReturn(QMenuBar *bar) : QObject(bar), bar_(bar)
    {
        setObjectName(QStringLiteral("menuBarFocusReturn"));
        bar->installEventFilter(this);
        connect(bar, &QMenuBar::triggered, this, [this] { GiveBack(); });
    }
    void Remember(QWidget *widget) { previous_ = widget; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            !QApplication::activePopupWidget() && bar_->hasFocus()) {
            bar_->setActiveAction(nullptr);
            GiveBack();
            return true;
        }
        return false;
    }

private:
    void GiveBack()
    {
        if (previous_ && bar_->hasFocus())
            previous_->setFocus(Qt::MenuBarFocusReason);
        previous_ = nullptr;
    }

    QMenuBar *bar_;
    QPointer<QWidget> previous_;
};

} // namespace

void OpenMenuBarFromKeyboard(QMenuBar *bar)
{
    if (!bar || !bar->isVisible() || bar->actions().isEmpty() || bar->hasFocus())
        return;
    auto *back = bar->findChild<FocusReturn *>(QStringLiteral("menuBarFocusReturn"), Qt::FindDirectChildrenOnly);
    if (!back)
        back = new FocusReturn(bar);
    back->Remember(QApplication::focusWidget());
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(bar->actions().first());
}

} // namespace windowing
