#pragma once

#include "browser/reading/readercommands.h"

class QWidget;
class QWebEngineView;

namespace browser {

// The keys a reader expects of a page view: find (Ctrl+F, F3, Shift+F3),
// print (Ctrl+P), zoom (Ctrl+plus, Ctrl+minus, Ctrl+0) anywhere in the
// browser (the widget `scope`); history (Alt+Left/Right,
// Backspace/Shift+Backspace) in the page.
void InstallBrowserKeys(QWidget *scope, const ReaderCommands &commands, QWebEngineView *view);

} // namespace browser
