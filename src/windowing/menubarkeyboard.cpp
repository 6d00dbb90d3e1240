#include "windowing/menubarkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace windowing {
namespace {

// Gives the focus back to where it was once the menu bar is done with the
// keyboard. Alt's own way into the bar does this itself; a bar given the
// focus by a call does not.
class FocusReturn : public QObject {
public:
    explicit FocusReturn(QMenuBar *bar) : QObject(bar), bar_(bar)
    {
        setObjectName(QStringLiteral("menuBarFocusReturn"));
        bar->installEventFilter(this);
        connect(bar, &QMenuBar::triggered, this, [this] { GiveBack(); });
    }
    void Remember(QWidget *widget) { previous_ = widget; }
    // The bar has the keys through a call, not through Alt.
    bool Holding() const { return previous_ && bar_->hasFocus(); }
    void GiveBack()
    {
        if (previous_ && bar_->hasFocus())
            previous_->setFocus(Qt::MenuBarFocusReason);
        previous_ = nullptr;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            !QApplication::activePopupWidget() && Holding() && !forwarding_) {
            // The bar's own handling first: a menu closed by Escape left it in
            // its Alt mode, which Escape ends (else the next Alt only would).
            forwarding_ = true;
            QCoreApplication::sendEvent(bar_, event);
            forwarding_ = false;
            bar_->setActiveAction(nullptr);
            GiveBack();
            return true;
        }
        return false;
    }

private:
    QMenuBar *bar_;
    QPointer<QWidget> previous_;
    bool forwarding_ = false;
};

} // namespace

void OpenMenuBarFromKeyboard(QMenuBar *bar)
{
    if (!bar || !bar->isVisible() || bar->actions().isEmpty())
        return;
    auto *back = bar->findChild<FocusReturn *>(QStringLiteral("menuBarFocusReturn"), Qt::FindDirectChildrenOnly);
    if (!back)
        back = new FocusReturn(bar);
    if (back->Holding()) {
        bar->setActiveAction(nullptr);
        back->GiveBack();
        return;
    }
    if (bar->hasFocus())
        return; // Alt's own way in
    back->Remember(QApplication::focusWidget());
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(bar->actions().first());
}

} // namespace windowing
