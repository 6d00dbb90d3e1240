// The module's one exported symbol: the program finds the browser here.
#include "browser/module/readermodule.h"

extern "C" Q_DECL_EXPORT browsermodule::BrowserModule *textbook_browser_module_1() { return browser::ReaderModule(); }
