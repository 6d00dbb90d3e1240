#include "browser/reading/browserkeys.h"

#include "browser/reading/twebbrowser.h"

#include <QShortcut>
#include <QWebEngineView>

#include <functional>

namespace browser {

namespace {

void Bind(QWidget *scope, const QList<QKeySequence> &keys, const std::function<void()> &command,
          Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut)
{
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, scope);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, scope, command);
    }
}

// As the toolbar buttons do: no entry to move to is no error.
void Discarding(void (TWebBrowser::*move)(), TWebBrowser &browser)
{
    try {
        (browser.*move)();
    } catch (...) {
    }
}

} // namespace

void InstallBrowserKeys(TWebBrowser &browser, QWebEngineView *view)
{
    TWebBrowser *b = &browser;
    // Anywhere in the window: a toolbar button with the keyboard focus, or a
    // window just activated whose focus has not reached the page yet, still
    // finds, prints and zooms.
    constexpr Qt::ShortcutContext window = Qt::WindowShortcut;
    Bind(b, {QKeySequence::Find}, [b] { b->OpenFind(); }, window);
    Bind(b, {QKeySequence(Qt::Key_F3)}, [b] { b->FindNext(); }, window);
    Bind(b, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, [b] { b->FindPrevious(); }, window);
    Bind(b, {QKeySequence::Print}, [b] { b->Print(); }, window);
    Bind(b,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
         [b] { b->ZoomIn(); }, window);
    Bind(b, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [b] { b->ZoomOut(); }, window);
    Bind(b, {QKeySequence(Qt::CTRL | Qt::Key_0)}, [b] { b->ZoomReset(); }, window);
    // In the page only: in the find bar these keys edit the text.
    Bind(view, {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)},
         [b] { Discarding(&TWebBrowser::GoBack, *b); });
    Bind(view, {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::SHIFT | Qt::Key_Backspace)},
         [b] { Discarding(&TWebBrowser::GoForward, *b); });
}

} // namespace browser
