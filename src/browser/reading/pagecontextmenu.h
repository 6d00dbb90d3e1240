#pragma once

class QMenu;
class QWebEngineView;

namespace browser {

class TWebBrowser;

// The menu a right click in the page opens, in Russian: moving through the
// history, reloading, copying, finding and printing. Nothing in it opens a
// window, saves a file, shows the page's source or inspects it.
QMenu *CreatePageContextMenu(TWebBrowser &browser, QWebEngineView *view);

} // namespace browser
