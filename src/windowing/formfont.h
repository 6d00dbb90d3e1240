#pragma once

#include <QFont>

namespace windowing {

// The forms' font, "MS Sans Serif" of height -11 (8 points at 96 pixels per
// inch, text height 13). That face is not on a Debian desktop; DejaVu Sans,
// which is, stands in for it at the same character height.
QFont FormFont();
// Makes the form font the application's and maps the designed face name to it.
void UseFormFont();

} // namespace windowing
