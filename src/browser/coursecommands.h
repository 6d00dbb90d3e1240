#pragma once

#include "browser/coursesearch.h"

#include <QList>
#include <QPointer>

class QAction;

namespace browser {

class TWebBrowser;

// A command of the window that opens a page of the course.
struct CourseCommand {
    QPointer<QAction> action;
    CoursePage page;
};

// The page commands in the menu of the window that holds `browser`, in menu
// order. Each command is asked which page it opens, so the pages are found
// exactly as the commands form their paths at this moment.
QList<CourseCommand> CourseCommandsOf(TWebBrowser &browser);

} // namespace browser
