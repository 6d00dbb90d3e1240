#pragma once

class QMenuBar;

namespace windowing {

// Puts a window's menu bar into keyboard use with its first item chosen, as a
// press and release of Alt alone does there (F10 on a desktop).
void OpenMenuBarFromKeyboard(QMenuBar *bar);

} // namespace windowing
