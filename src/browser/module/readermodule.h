#pragma once

#include "browsermodule/browsermodule.h"

namespace browser {

// The browser component as the program sees it through the module's one
// entry point (or linked in, in tests).
browsermodule::BrowserModule *ReaderModule();

} // namespace browser
