#pragma once

class QWebEngineView;

namespace browser {

class TWebBrowser;

// The keys a reader expects of a page view: find (Ctrl+F, F3, Shift+F3),
// print (Ctrl+P), zoom (Ctrl+plus, Ctrl+minus, Ctrl+0) anywhere in the
// browser; history (Alt+Left/Right, Backspace/Shift+Backspace) in the page.
void InstallBrowserKeys(TWebBrowser &browser, QWebEngineView *view);

} // namespace browser
