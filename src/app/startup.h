#pragma once

namespace app {

// Process-wide settings that must precede the application object: URL
// schemes of the browser component, engine flags, shared GL contexts.
void PrepareProcess();

bool DisplayAvailable();
// Prints the start-up failure for a missing display; returns the exit code.
int ReportNoDisplay(const char *argv0);

} // namespace app
