#pragma once

#include <QString>

#include <optional>

namespace browserhost {

// Makes the process's global GL share context, which the engine takes for
// its own when it starts; linked into the program the engine would make it
// inside the application object's constructor, long before the first frame.
// Nothing when one exists already. What went wrong otherwise.
std::optional<QString> MakeGlobalShareContext();

} // namespace browserhost
