/*
 * Builds a window's palette in layers: Qt derives a full set from the face colour, then single
 * roles are replaced from the skin's sections, and the disabled texts come last.
 */
#include "skin/style/skinpalette.h"

#include "skin/style/skinpainter.h"

namespace skin {

QPalette WindowPalette(const SkinPainter &skin, QStringView windowSection)
{
    const QColor face = skin.Color(windowSection);
    QPalette palette(face, face); // light, dark and the rest derived from the face
    const QColor text = skin.FontColor(windowSection);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, skin.FontColor(u"BUTTON"));
    palette.setColor(QPalette::Base, skin.Color(u"EDIT"));
    palette.setColor(QPalette::AlternateBase, skin.Color(u"GRID"));
    palette.setColor(QPalette::Text, skin.FontColor(u"EDIT"));
    palette.setColor(QPalette::Highlight, skin.Color(u"SELECTION"));
    palette.setColor(QPalette::HighlightedText, skin.FontColor(u"SELECTION"));
    palette.setColor(QPalette::ToolTipBase, skin.Color(u"HINT"));
    palette.setColor(QPalette::ToolTipText, skin.FontColor(u"HINT"));
    palette.setColor(QPalette::Link, skin.FontColor(u"WEBLABEL"));
    palette.setColor(QPalette::LinkVisited, skin.FontColor(u"WEBLABEL", SkinState::Hot));
    QColor placeholder = skin.FontColor(u"EDIT");
    // Half of 255: the hint text is the edit's own text colour at about 50% opacity.
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);

    const QColor disabled = skin.FontColor(u"DISABLED");
    // setColor without a group writes to all groups, so these must follow the calls above or the
    // disabled colour would be overwritten by the normal one.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

} // namespace skin
