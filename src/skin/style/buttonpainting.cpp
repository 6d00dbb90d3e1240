/*
 * Paints push buttons and tool buttons from the sections of a skin. The option's flags become a
 * SkinState through StateOf, DrawFace paints the section's face for that state, and the label,
 * glyph or arrow goes on top. DrawPushButtonLabel and DrawToolButton return false, with nothing
 * painted, when the option is not of the type they need.
 */
#include "skin/style/buttonpainting.h"

#include "skin/style/menupainting.h"
#include "skin/style/skinsection.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QVariant>
#include <QWidget>

namespace skin::buttons {
namespace {

constexpr QStringView PushButton = u"BUTTON";
constexpr QStringView ToolButton = u"TOOLBUTTON";

SkinState StateOfOption(const QStyleOption *option)
{
    // State_On counts as down, so a checked button keeps the Pressed face after the mouse lets go.
    const QStyle::State s = option->state;
    return StateOf(s & QStyle::State_Enabled, s & (QStyle::State_Sunken | QStyle::State_On),
                   s & QStyle::State_MouseOver);
}

void DrawFace(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state, const QRect &rect)
{
    // When DrawPiece returns false, the background goes first and the tiles over it; in the other
    // order the fill would cover the tiles.
    if (!skin.DrawPiece(painter, section, state, rect)) {
        skin.FillBackground(painter, section, state, rect);
        skin.Tiles(section, state).Paint(painter, rect);
    }
}

} // namespace

SkinState StateOf(bool enabled, bool down, bool hot)
{
    // Disabled wins over down, and down over hot: a held button under the mouse is Pressed, a
    // checked but disabled one is Normal.
    if (!enabled)
        return SkinState::Normal;
    if (down)
        return SkinState::Pressed;
    return hot ? SkinState::Hot : SkinState::Normal;
}

void DrawGlyphButton(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state,
                     const QRect &rect, const QPixmap &glyph)
{
    DrawFace(painter, skin, section, state, rect);
    if (glyph.isNull())
        return;
    // Measured in device-independent pixels: a 32-pixel glyph with ratio 2 counts as 16, and in a
    // rectangle 25 wide it starts (25 - 16) / 2 = 4 pixels in.
    const QSize size = glyph.deviceIndependentSize().toSize();
    QPoint at(rect.left() + (rect.width() - size.width()) / 2, rect.top() + (rect.height() - size.height()) / 2);
    if (state == SkinState::Pressed)
        at += QPoint(1, 1);
    painter->drawPixmap(at, glyph);
}

void DrawFocusRing(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state, const QRect &rect)
{
    QPen pen(skin.FontColor(section, state), 1, Qt::DotLine);
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, hence 4 on
    // the far sides: in a 20 by 20 button the ring runs from pixel 3 to 16, three pixels free all
    // round.
    painter->drawRect(rect.adjusted(3, 3, -4, -4));
    painter->restore();
}

bool DrawPushButtonPanel(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *)
{
    DrawFace(painter, style.Skin(), PushButton, StateOfOption(option), option->rect);
    return true;
}

bool DrawPushButtonLabel(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button)
        return false;
    QStyleOptionButton copy = *button;
    // A disabled button keeps the text colour its palette came with.
    if (button->state & QStyle::State_Enabled)
        copy.palette.setColor(QPalette::ButtonText, style.Skin().FontColor(PushButton, StateOfOption(option)));
    style.baseStyle()->drawControl(QStyle::CE_PushButtonLabel, &copy, painter, widget);
    return true;
}

bool DrawToolButton(const SkinStyle &style, const QStyleOptionComplex *complex, QPainter *painter,
                    const QWidget *widget)
{
    const auto *option = qstyleoption_cast<const QStyleOptionToolButton *>(complex);
    if (!option)
        return false;
    // The menu bar's overflow button is a tool button too, and has to look like a bar item, so it
    // is sorted out before a section is chosen.
    if (menus::IsBarExtension(widget))
        return menus::DrawBarExtension(style, option, painter, widget);
    const SkinSectionOwner *owner = SectionOwnerOf(widget);
    const QString named = owner ? owner->SkinSection() : QString();
    const QString section = named.isEmpty() ? ToolButton.toString() : named;
    // With a menu part, the face and the label cover the button part alone; the arrow gets its own
    // rectangle below.
    const QRect face = style.proxy()->subControlRect(QStyle::CC_ToolButton, option, QStyle::SC_ToolButton, widget);
    const SkinState state = StateOfOption(option);
    DrawFace(painter, style.Skin(), section, state, face);

    QStyleOptionToolButton label = *option;
    label.rect = face;
    label.palette.setColor(QPalette::ButtonText, style.Skin().FontColor(section, state));
    // The label shifts itself while pressed.
    style.proxy()->drawControl(QStyle::CE_ToolButtonLabel, &label, painter, widget);
    if (option->subControls & QStyle::SC_ToolButtonMenu) {
        QStyleOptionToolButton arrow = *option;
        arrow.rect = style.proxy()->subControlRect(QStyle::CC_ToolButton, option, QStyle::SC_ToolButtonMenu, widget);
        style.proxy()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    }
    return true;
}

} // namespace skin::buttons
