/*
 * Builds a fresh context menu for the page view from the reader's commands and the engine's own
 * page actions. What is enabled is read once, while the menu is built, from the history and the
 * last context menu request. The caller shows the menu.
 */
#include "browser/reading/pagecontextmenu.h"

#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace browser {

QMenu *CreatePageContextMenu(const ReaderCommands &commands, QWebEngineView *view)
{
    // Owned by the window, not the page view: the view keeps the standard look,
    // while a menu of a skinned window takes the skin like the main menu does.
    auto *menu = new QMenu(view->window());
    // The menu deletes itself once closed, so a caller must not use the pointer after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("pageContextMenu"));
    QWebEnginePage *page = view->page();
    const QWebEngineContextMenuRequest *request = view->lastContextMenuRequest();

    auto add = [&](const QString &text, bool enabled, auto &&slot) {
        QAction *action = menu->addAction(text);
        action->setEnabled(enabled);
        // The context object bounds the connection's life: with an owner given, the slot is not
        // called once that owner is destroyed; without one, the menu stands in.
        QObject::connect(action, &QAction::triggered, commands.owner ? commands.owner : menu, slot);
        return action;
    };
    add(QStringLiteral("Назад"), view->history()->canGoBack(), IgnoringNoEntry(commands.goBack));
    add(QStringLiteral("Вперёд"), view->history()->canGoForward(), IgnoringNoEntry(commands.goForward));
    add(QStringLiteral("Обновить"), true, commands.reload);
    menu->addSeparator();
    // There may be no request: the page's own selection then decides about copying, and the image
    // entry below is left out.
    const bool selected = request ? !request->selectedText().isEmpty() : page->hasSelection();
    add(QStringLiteral("Копировать"), selected, [page] { page->triggerAction(QWebEnginePage::Copy); });
    if (request && request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
        add(QStringLiteral("Копировать изображение"), true,
            [page] { page->triggerAction(QWebEnginePage::CopyImageToClipboard); });
    add(QStringLiteral("Выделить всё"), true, [page] { page->triggerAction(QWebEnginePage::SelectAll); });
    menu->addSeparator();
    add(QStringLiteral("Найти…"), true, commands.openFind);
    add(QStringLiteral("Печать…"), true, commands.print);
    return menu;
}

} // namespace browser
