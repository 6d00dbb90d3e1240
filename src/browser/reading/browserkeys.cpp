#include "browser/reading/browserkeys.h"

#include <QShortcut>
#include <QWebEngineView>

#include <functional>

namespace browser {

namespace {

void Bind(QWidget *scope, Qt::ShortcutContext context, const QList<QKeySequence> &keys,
          const std::function<void()> &command)
{
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, scope);
        shortcut->setContext(context);
        QObject::connect(shortcut, &QShortcut::activated, scope, command);
    }
}

} // namespace

void InstallBrowserKeys(QWidget *scope, const ReaderCommands &commands, QWebEngineView *view)
{
    const ReaderCommands &c = commands;
    // Anywhere in the window: a toolbar button with the keyboard focus, or a
    // window just activated whose focus has not reached the page yet, still
    // finds, prints and zooms.
    constexpr Qt::ShortcutContext window = Qt::WindowShortcut;
    Bind(scope, window, {QKeySequence::Find}, c.openFind);
    Bind(scope, window, {QKeySequence(Qt::Key_F3)}, c.findNext);
    Bind(scope, window, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, c.findPrevious);
    Bind(scope, window, {QKeySequence::Print}, c.print);
    Bind(scope, window,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
         c.zoomIn);
    Bind(scope, window, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, c.zoomOut);
    Bind(scope, window, {QKeySequence(Qt::CTRL | Qt::Key_0)}, c.zoomReset);
    // In the page only: in the find bar these keys edit the text.
    constexpr Qt::ShortcutContext page = Qt::WidgetWithChildrenShortcut;
    Bind(view, page, {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)},
         IgnoringNoEntry(c.goBack));
    Bind(view, page, {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::SHIFT | Qt::Key_Backspace)},
         IgnoringNoEntry(c.goForward));
}

} // namespace browser
