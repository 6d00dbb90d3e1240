/*
 * Walks the menu bar of the window that holds the browser, depth first, and keeps the actions for
 * which the browser names a path, each with its plain caption.
 */
#include "browser/coursecommands.h"

#include "browser/twebbrowser.h"
#include "windowing/accesskeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace browser {

namespace {

void Collect(TWebBrowser &browser, const QList<QAction *> &actions, QList<CourseCommand> &out)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu()) {
            Collect(browser, menu->actions(), out);
            continue;
        }
        if (action->isSeparator())
            continue;
        const QString path = browser.PathOpenedBy(action);
        if (!path.isEmpty())
            out << CourseCommand{action, {windowing::PlainCaption(*action), path}};
    }
}

} // namespace

QList<CourseCommand> CourseCommandsOf(TWebBrowser &browser)
{
    QList<CourseCommand> commands;
    // Only a direct child of the window counts as its menu bar; without one the list comes back
    // empty.
    if (auto *bar = browser.window()->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
        Collect(browser, bar->actions(), commands);
    return commands;
}

} // namespace browser
