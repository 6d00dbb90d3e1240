#pragma once

#include "browsermodule/browsermodule.h"
#include "support/expected.h"

#include <QStringList>

namespace browserhost {

// Where the module is looked for, first found wins: the file named by
// TEXTBOOK_BROWSER_MODULE, the installed place beside the program
// (<bin>/../lib/<multiarch>/textbook) and the build tree's (<bin>/lib/textbook).
QStringList ModuleCandidates();

// Loads the module (never unloaded) and finds its entry, or says what is
// missing. A program built with the module linked in (tests) names its entry
// first with UseLinkedModule and loads no file.
support::Expected<browsermodule::ModuleEntry, QString> LoadModule();
void UseLinkedModule(browsermodule::ModuleEntry entry);

} // namespace browserhost
