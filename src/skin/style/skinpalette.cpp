#include "skin/style/skinpalette.h"

#include "skin/style/skinpainter.h"

namespace skin {

QPalette windowPalette(const SkinPainter &skin, QStringView windowSection)
{
    const QColor face = skin.color(windowSection);
    QPalette palette(face, face); // light, dark and the rest derived from the face
    const QColor text = skin.fontColor(windowSection);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, skin.fontColor(u"BUTTON"));
    palette.setColor(QPalette::Base, skin.color(u"EDIT"));
    palette.setColor(QPalette::AlternateBase, skin.color(u"GRID"));
    palette.setColor(QPalette::Text, skin.fontColor(u"EDIT"));
    palette.setColor(QPalette::Highlight, skin.color(u"SELECTION"));
    palette.setColor(QPalette::HighlightedText, skin.fontColor(u"SELECTION"));
    palette.setColor(QPalette::ToolTipBase, skin.color(u"HINT"));
    palette.setColor(QPalette::ToolTipText, skin.fontColor(u"HINT"));
    palette.setColor(QPalette::Link, skin.fontColor(u"WEBLABEL"));
    palette.setColor(QPalette::LinkVisited, skin.fontColor(u"WEBLABEL", SkinState::Hot));
    QColor placeholder = skin.fontColor(u"EDIT");
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);

    const QColor disabled = skin.fontColor(u"DISABLED");
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

} // namespace skin
