#pragma once

#include <functional>

class QPrinter;
class QWebEngineView;
class QWidget;

namespace browser {

// Prints what `view` shows on `printer`, then calls `done` with the outcome.
// A PDF file gets the page as the engine lays it out for print, text and all.
// While another print of any view is under way, `done(false)` at once.
void PrintView(QWebEngineView *view, QPrinter *printer, std::function<void(bool)> done);

// The standard print dialog, then the print; nothing when it is cancelled.
void PrintViewWithDialog(QWebEngineView *view, QWidget *parent);

} // namespace browser
