#pragma once

namespace browserhost {

// Before the application object exists: what the engine, and the GL driver
// under it, read from the process once they are loaded later.
void PrepareEngineEnvironment();

} // namespace browserhost
