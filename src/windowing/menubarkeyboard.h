#pragma once

class QMenuBar;

namespace windowing {

// F10 on a desktop: the menu bar takes the keyboard with its first item
// chosen, as Alt alone does (the arrows move along it and open its menus);
// Escape with no menu open, an item chosen or F10 again gives the keys back
// to the widget that had them.
void OpenMenuBarFromKeyboard(QMenuBar *bar);

} // namespace windowing
