#pragma once

#include "browser/reading/readercommands.h"

class QMenu;
class QWebEngineView;

namespace browser {

// The menu a right click in the page opens, in Russian: moving through the
// history, reloading, copying, finding and printing. Nothing in it opens a
// window, saves a file, shows the page's source or inspects it.
QMenu *CreatePageContextMenu(const ReaderCommands &commands, QWebEngineView *view);

} // namespace browser
