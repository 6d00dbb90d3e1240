#pragma once

#include <QPalette>
#include <QStringView>

namespace skin {

class SkinPainter;

// The palette of a skinned window: background and text of its section
// ("FORM", "DIALOG", "MAINMENU"), with edits, selection, hints and disabled
// text from their own sections. Button is the window colour too, as the
// button face is the window face of the original look.
QPalette WindowPalette(const SkinPainter &skin, QStringView windowSection);

} // namespace skin
