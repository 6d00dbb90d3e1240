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

SkinState stateOfOption(const QStyleOption *option)
{
    const QStyle::State s = option->state;
    return stateOf(s & QStyle::State_Enabled, s & (QStyle::State_Sunken | QStyle::State_On),
                   s & QStyle::State_MouseOver);
}

void drawFace(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state, const QRect &rect)
{
    if (!skin.drawPiece(painter, section, state, rect)) {
        skin.fillBackground(painter, section, state, rect);
        skin.tiles(section, state).paint(painter, rect);
    }
}

} // namespace

SkinState stateOf(bool enabled, bool down, bool hot)
{
    if (!enabled)
        return SkinState::Normal;
    if (down)
        return SkinState::Pressed;
    return hot ? SkinState::Hot : SkinState::Normal;
}

void drawGlyphButton(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state,
                     const QRect &rect, const QPixmap &glyph)
{
    drawFace(painter, skin, section, state, rect);
    if (glyph.isNull())
        return;
    const QSize size = glyph.deviceIndependentSize().toSize();
    QPoint at(rect.left() + (rect.width() - size.width()) / 2, rect.top() + (rect.height() - size.height()) / 2);
    if (state == SkinState::Pressed)
        at += QPoint(1, 1);
    painter->drawPixmap(at, glyph);
}

bool drawPushButtonPanel(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *)
{
    drawFace(painter, style.skin(), PushButton, stateOfOption(option), option->rect);
    return true;
}

bool drawPushButtonLabel(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button)
        return false;
    QStyleOptionButton copy = *button;
    if (button->state & QStyle::State_Enabled)
        copy.palette.setColor(QPalette::ButtonText, style.skin().fontColor(PushButton, stateOfOption(option)));
    style.baseStyle()->drawControl(QStyle::CE_PushButtonLabel, &copy, painter, widget);
    return true;
}

bool drawToolButton(const SkinStyle &style, const QStyleOptionComplex *complex, QPainter *painter,
                    const QWidget *widget)
{
    const auto *option = qstyleoption_cast<const QStyleOptionToolButton *>(complex);
    if (!option)
        return false;
    if (menus::isBarExtension(widget))
        return menus::drawBarExtension(style, option, painter, widget);
    const SkinSectionOwner *owner = skinSectionOwner(widget);
    const QString named = owner ? owner->SkinSection() : QString();
    const QString section = named.isEmpty() ? ToolButton.toString() : named;
    const QRect face = style.proxy()->subControlRect(QStyle::CC_ToolButton, option, QStyle::SC_ToolButton, widget);
    const SkinState state = stateOfOption(option);
    drawFace(painter, style.skin(), section, state, face);

    QStyleOptionToolButton label = *option;
    label.rect = face;
    label.palette.setColor(QPalette::ButtonText, style.skin().fontColor(section, state));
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
