/*
 * Lays out and paints top-level window backgrounds, frames and title bars. DrawWidgetBackground is
 * the way in for a window: with a WindowFrame it has the style draw the frame and then the title
 * bar, otherwise it fills with the colour of the window's section. TitleBarRect is the one source
 * of title bar geometry here, and DrawTitleBar asks it for the icon, the caption and each button.
 * Button sizes come from the skin's Normal pieces, so the layout does not move when a button turns
 * hot or pressed.
 */
#include "skin/style/framepainting.h"

#include "skin/style/windowframe.h"

#include <QPainter>
#include <QWidget>

namespace skin::frames {
namespace {

constexpr QStringView TitleSection = u"FORMTITLE";
constexpr int IconExtent = 16;

QSize ButtonSize(const SkinStyle &style, QStyle::SubControl control, int titleHeight)
{
    // A built-in piece has its size worked out from the title height: 24 gives a side of 16 and a
    // button of 18 by 16, while 15 falls to the minimum side of 10 and gives 12 by 10.
    const TileSet &piece = style.Skin().Tiles(ButtonSection(control), SkinState::Normal);
    if (piece.BuiltIn()) {
        const int side = qMax(10, titleHeight - 8);
        return QSize(side + 2, side);
    }
    return piece.Size();
}

SkinState ButtonState(const QStyleOptionTitleBar *option, QStyle::SubControl control)
{
    // The mouse flags in the option are for the title bar as a whole; only the active button may
    // take them, or all buttons would light up together.
    if (!(option->activeSubControls & control))
        return SkinState::Normal;
    if (option->state & QStyle::State_Sunken)
        return SkinState::Pressed;
    return option->state & QStyle::State_MouseOver ? SkinState::Hot : SkinState::Normal;
}

QStyle::StandardPixmap StandardGlyph(QStyle::SubControl control)
{
    switch (control) {
    case QStyle::SC_TitleBarMinButton: return QStyle::SP_TitleBarMinButton;
    case QStyle::SC_TitleBarMaxButton: return QStyle::SP_TitleBarMaxButton;
    case QStyle::SC_TitleBarNormalButton: return QStyle::SP_TitleBarNormalButton;
    default: return QStyle::SP_TitleBarCloseButton;
    }
}

} // namespace

QString ButtonSection(QStyle::SubControl control)
{
    switch (control) {
    case QStyle::SC_TitleBarMinButton: return QStringLiteral("CAPTIONMINIMIZE");
    case QStyle::SC_TitleBarMaxButton: return QStringLiteral("CAPTIONMAXIMIZE");
    case QStyle::SC_TitleBarNormalButton: return QStringLiteral("CAPTIONRESTORE");
    default: return QStringLiteral("CAPTIONCLOSE");
    }
}

// Walks the buttons from the right edge even when the caption is asked for, because the caption
// ends where the leftmost button begins. A button or icon that is not among the option's
// subControls gives a null rectangle.
QRect TitleBarRect(const SkinStyle &style, const QStyleOptionTitleBar *option, QStyle::SubControl control)
{
    const QRect bar = option->rect;
    const QMargins caps = style.Skin().Tiles(TitleSection, SkinState::Normal).Borders();
    // Buttons from the right: close, then maximise or restore, then minimise.
    int right = bar.right() + 1 - caps.right();
    QRect found;
    bool first = true;
    // The variable right is the first pixel past the free space. With a bar 200 wide, a right cap
    // of 4 and buttons 18 wide, close starts at 196 - 18 = 178, the next button ends before 176
    // and starts at 158, and a third starts at 140.
    for (QStyle::SubControl button : {QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarMaxButton,
                                      QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarMinButton}) {
        if (!(option->subControls & button))
            continue;
        const QSize size = ButtonSize(style, button, bar.height());
        const QRect rect(right - size.width(), bar.top() + (bar.height() - size.height() + 1) / 2, size.width(),
                         size.height());
        if (button == control)
            found = rect;
        // The gap follows the first button that is present; later buttons touch each other.
        right = rect.left() - (first ? ButtonGap : 0);
        first = false;
    }
    if (control != QStyle::SC_TitleBarLabel && control != QStyle::SC_TitleBarSysMenu)
        return found;

    int left = bar.left() + caps.left();
    const QRect icon(left, bar.top() + (bar.height() - IconExtent) / 2, IconExtent, IconExtent);
    if (control == QStyle::SC_TitleBarSysMenu)
        return option->subControls & QStyle::SC_TitleBarSysMenu ? icon : QRect();
    // The caption starts 4 pixels after the icon and stops 4 before the buttons: with a left cap
    // of 4 and an icon, at 4 + 16 + 4 = 24. In a very narrow bar its width stops at 0 and does not
    // go negative.
    if (option->subControls & QStyle::SC_TitleBarSysMenu)
        left = icon.right() + 1 + 4;
    return QRect(left, bar.top(), qMax(0, right - 4 - left), bar.height());
}

bool DrawWidgetBackground(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    if (!widget || !widget->isWindow())
        return false;
    // The title bar is drawn second, so that the frame's piece cannot cover it.
    if (const WindowFrame *frame = WindowFrame::Of(widget)) {
        style.proxy()->drawPrimitive(QStyle::PE_FrameWindow, option, painter, widget);
        const QStyleOptionTitleBar title = frame->TitleBarOption();
        style.proxy()->drawComplexControl(QStyle::CC_TitleBar, &title, painter, widget);
        return true;
    }
    painter->fillRect(option->rect, style.Skin().Color(style.WindowSectionOf(widget)));
    return true;
}

bool DrawFrameWindow(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const QString section = style.WindowSectionOf(widget);
    if (!style.Skin().DrawPiece(painter, section, SkinState::Normal, option->rect))
        style.Skin().FillBackground(painter, section, SkinState::Normal, option->rect);
    return true;
}

bool DrawTitleBar(const SkinStyle &style, const QStyleOptionComplex *complex, QPainter *painter, const QWidget *widget)
{
    const auto *option = qstyleoption_cast<const QStyleOptionTitleBar *>(complex);
    if (!option)
        return false;
    const SkinPainter &skin = style.Skin();
    if (!skin.DrawPiece(painter, TitleSection, SkinState::Normal, option->rect))
        skin.FillBackground(painter, TitleSection, SkinState::Normal, option->rect);

    if (option->subControls & QStyle::SC_TitleBarSysMenu)
        option->icon.paint(painter, TitleBarRect(style, option, QStyle::SC_TitleBarSysMenu));

    const bool active = option->state & QStyle::State_Active;
    QColor text = skin.FontColor(TitleSection);
    if (!active)
        text.setAlpha(180); // inactive: the caption fades a little
    const QRect label = TitleBarRect(style, option, QStyle::SC_TitleBarLabel);
    painter->save();
    // The bold font serves both for drawing and for measuring the elided text; measured in the
    // normal weight, a long caption could run past its rectangle.
    QFont font = widget ? widget->font() : painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(font).elidedText(option->text, Qt::ElideRight, label.width()));
    painter->restore();

    for (QStyle::SubControl button : {QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton,
                                      QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarCloseButton}) {
        if (!(option->subControls & button))
            continue;
        const QRect rect = TitleBarRect(style, option, button);
        const SkinState state = ButtonState(option, button);
        // The skin's own piece is expected to carry its glyph, so the standard icon is added only
        // when DrawPiece returns false.
        if (!skin.DrawPiece(painter, ButtonSection(button), state, rect)) {
            // A thin skin: the built-in face with the standard glyph on it.
            skin.Tiles(ButtonSection(button), state).Paint(painter, rect);
            style.proxy()
                ->standardIcon(StandardGlyph(button), option, widget)
                .paint(painter, rect.adjusted(2, 2, -2, -2));
        }
    }
    return true;
}

} // namespace skin::frames
