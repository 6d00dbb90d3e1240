#pragma once

#include <QString>

#include <optional>

namespace app {

// Process-wide settings that must precede the application object: what the
// web engine, loaded later, finds in the environment.
void PrepareProcess();

// On a Wayland desktop the reader runs on its X server when one is
// reachable: the title window's place, the self-drawn frame and the modal
// gate need X11. A platform the user chose (QT_QPA_PLATFORM) is kept.
void ChoosePlatform();

// What keeps the windows from being shown: no display named, or one that
// cannot be opened; nothing when the display is there.
std::optional<QString> DisplayProblem();
// Prints the start-up failure for a missing display; returns the exit code.
int ReportNoDisplay(const char *argv0, const QString &problem);

} // namespace app
