/*
 * Sizes and paints menu bars, their overflow button and drop-down lists from the skin's menu
 * sections. MenuItemSize and DrawMenuItem share TextLeft, IconStripWidth and ItemRightRoom, so the
 * room reserved for an item is the room its painting uses; change the layout in one and the other
 * must follow. Painting goes from back to front: bar or icon strip, item piece, then mark, caption
 * and arrow. ItemState picks the piece and TextColor the matching text colour. Functions that need
 * a menu item option return false or nullopt when given another type.
 */
#include "skin/style/menupainting.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace skin::menus {
namespace {

constexpr QStringView MenuLine = u"MENULINE";
constexpr QStringView MenuItem = u"MENUITEM";
constexpr QStringView MainMenu = u"MAINMENU";
constexpr QStringView Separator = u"MENUSEPARATOR";

SkinState ItemState(const QStyleOption *option, bool bar)
{
    // A disabled item stays Normal even while selected. Pressed exists for bar items only; in a
    // list, a selected item is Hot whether or not the mouse is down.
    if (!(option->state & QStyle::State_Enabled))
        return SkinState::Normal;
    if (bar && (option->state & QStyle::State_Sunken))
        return SkinState::Pressed;
    return option->state & QStyle::State_Selected ? SkinState::Hot : SkinState::Normal;
}

QColor TextColor(const SkinStyle &style, const QStyleOption *option, SkinState state)
{
    if (!(option->state & QStyle::State_Enabled))
        return style.Skin().FontColor(u"DISABLED");
    return style.Skin().FontColor(MenuItem, state);
}

int MnemonicFlags(const SkinStyle &style, const QStyleOption *option, const QWidget *widget)
{
    // TextShowMnemonic is set in both cases so that the ampersand in "&File" is taken as a marker
    // and not printed; TextHideMnemonic then only leaves out the underline when the style hint
    // says so.
    return Qt::TextShowMnemonic |
           (style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? 0 : Qt::TextHideMnemonic);
}

// Where captions start: after the strip, or after a column for icons and
// checks when some item has one, or at the indent.
int TextLeft(const SkinStyle &style, const QStyleOptionMenuItem *item)
{
    // With icons up to 16 wide, captions start at 24 + 6 = 30 beside a strip, at 16 + 8 = 24
    // without one, and at ItemTextIndent when no item has an icon or a check. The widths are those
    // of the whole menu, so all its captions line up.
    if (const int strip = IconStripWidth(style, item))
        return strip + 6;
    if (item->maxIconWidth > 0 || item->menuHasCheckableItems)
        return qMax(item->maxIconWidth, 16) + 8;
    return ItemTextIndent;
}

} // namespace

int PanelWidth(const SkinStyle &style) { return style.Skin().Tiles(MainMenu, SkinState::Normal).Borders().left(); }

int IconStripWidth(const SkinStyle &style, const QStyleOption *option)
{
    const QString &section = style.MenuSupport().IcoLineSkin;
    // Both tests matter: the skin may name no strip section, or name one that its model does not
    // have.
    if (section.isEmpty() || !style.Skin().Model().HasSection(section))
        return 0;
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    // At least 16 for the icon plus 8 around it: 24 for small icons or an option of another type,
    // 28 when the widest icon is 20.
    return qMax(item ? item->maxIconWidth : 0, 16) + 8;
}

bool DrawBarEmptyArea(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    // The piece is laid out over the whole bar and not just the empty part, so it joins up with
    // the bar that DrawBarItem paints beneath each item.
    style.Skin().DrawPiece(painter, MenuLine, SkinState::Normal, widget ? widget->rect() : option->rect);
    return true;
}

bool DrawBarItem(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return false;
    // The bar runs on beneath the item; the menu bar clips us to the item.
    style.Skin().DrawPiece(painter, MenuLine, SkinState::Normal, widget ? widget->rect() : option->rect);
    // As a bar item, this one can be Pressed, which is how it looks while its menu is open.
    const SkinState state = ItemState(option, true);
    style.Skin().DrawPiece(painter, MenuItem, state, option->rect);
    painter->save();
    painter->setPen(TextColor(style, option, state));
    painter->setFont(item->font);
    painter->drawText(option->rect, Qt::AlignCenter | Qt::TextSingleLine | MnemonicFlags(style, option, widget),
                      item->text);
    painter->restore();
    return true;
}

// QMenuBar gives its overflow button this object name; DrawToolButton checks it before it picks a
// section.
bool IsBarExtension(const QWidget *widget) { return widget && widget->objectName() == u"qt_menubar_ext_button"; }

bool DrawBarExtension(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const QRect rect = widget ? widget->rect() : option->rect;
    style.Skin().DrawPiece(painter, MenuLine, SkinState::Normal, rect);
    // Worked out here and not by ItemState, because a tool button reports the mouse through
    // State_MouseOver and not through State_Selected.
    SkinState state = SkinState::Normal;
    if (option->state & (QStyle::State_Sunken | QStyle::State_On))
        state = SkinState::Pressed;
    else if (option->state & QStyle::State_MouseOver)
        state = SkinState::Hot;
    if (state != SkinState::Normal)
        style.Skin().DrawPiece(painter, MenuItem, state, rect);
    painter->save();
    // On the Pressed piece the mark is drawn in the Hot font colour.
    painter->setPen(TextColor(style, option, state == SkinState::Pressed ? SkinState::Hot : state));
    if (widget)
        painter->setFont(widget->font());
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("»"));
    painter->restore();
    return true;
}

bool DrawMenuPanel(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *)
{
    style.Skin().DrawPiece(painter, MainMenu, SkinState::Normal, option->rect);
    return true;
}

namespace {

void DrawSeparator(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter)
{
    const QRect rect = item->rect;
    const QSize piece = style.Skin().Tiles(Separator, SkinState::Normal).Size();
    // At least one pixel high, so a piece without height still gets a line, and no higher than the
    // item. A piece of 2 in an item of 8 is drawn 3 pixels down.
    const int height = qBound(1, piece.height(), rect.height());
    // The line begins 2 pixels after the strip and leaves the strip itself unbroken.
    const int left = rect.left() + IconStripWidth(style, item) + 2;
    style.Skin().DrawPiece(painter, Separator, SkinState::Normal,
                           QRect(left, rect.top() + (rect.height() - height) / 2, rect.right() - 2 - left, height));
}

// Icon or check mark in the column before the caption.
void DrawItemMark(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget,
                  SkinState state, const QColor &color, const QRect &column)
{
    // Icon and check mark share one column, and the icon wins: a checked item with an icon shows
    // no check mark.
    if (!item->icon.isNull()) {
        const int extent = style.proxy()->pixelMetric(QStyle::PM_SmallIconSize, item, widget);
        const QIcon::Mode mode = !(item->state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : state == SkinState::Hot              ? QIcon::Active
                                                                        : QIcon::Normal;
        item->icon.paint(painter, QStyle::alignedRect(item->direction, Qt::AlignCenter, QSize(extent, extent), column),
                         Qt::AlignCenter, mode);
    } else if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
        QStyleOptionMenuItem check = *item;
        check.rect = QStyle::alignedRect(item->direction, Qt::AlignCenter, QSize(12, 12), column);
        // Both text roles get the caption's colour, so the mark matches it whichever of the two
        // the primitive reads.
        check.palette.setColor(QPalette::WindowText, color);
        check.palette.setColor(QPalette::Text, color);
        style.proxy()->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
}

// The caption on the left, its shortcut (after a tab) on the right.
void DrawItemText(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget,
                  const QColor &color, const QRect &textRect)
{
    QString caption = item->text;
    QString shortcut;
    // Split at the first tab: "Open\tCtrl+O" gives the caption "Open" and the shortcut "Ctrl+O".
    // Both are drawn in the same rectangle, one from each side.
    if (const qsizetype tab = caption.indexOf(u'\t'); tab >= 0) {
        shortcut = caption.mid(tab + 1);
        caption.truncate(tab);
    }
    painter->save();
    painter->setPen(color);
    painter->setFont(item->font);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | MnemonicFlags(style, item, widget);
    painter->drawText(textRect, flags | Qt::AlignLeft, caption);
    if (!shortcut.isEmpty())
        painter->drawText(textRect, flags | Qt::AlignRight, shortcut);
    painter->restore();
}

void DrawSubMenuArrow(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter,
                      const QWidget *widget, const QColor &color)
{
    const QRect rect = item->rect;
    QStyleOptionMenuItem arrow = *item;
    // Sits inside the room kept after the caption: in an item 100 wide the text ends at pixel 81
    // and the arrow covers 87 to 94.
    arrow.rect = QRect(rect.right() - ItemRightRoom + 6, rect.top() + (rect.height() - 8) / 2, 8, 8);
    arrow.palette.setColor(QPalette::ButtonText, color);
    arrow.palette.setColor(QPalette::WindowText, color);
    // Without the selected flag the primitive has no cause to swap in a highlight colour for the
    // one set above.
    arrow.state &= ~QStyle::State_Selected;
    style.proxy()->drawPrimitive(item->direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                                    : QStyle::PE_IndicatorArrowRight,
                                 &arrow, painter, widget);
}

} // namespace

bool DrawMenuItem(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return false;
    if (item->menuItemType == QStyleOptionMenuItem::EmptyArea)
        return true; // the panel is already there
    const QRect rect = item->rect;
    // The strip comes before the separator test because separators need it too, and before the
    // MENUITEM piece because that covers the full width and would otherwise be overpainted.
    if (const int strip = IconStripWidth(style, item))
        style.Skin().DrawPiece(painter, style.MenuSupport().IcoLineSkin, SkinState::Normal,
                               QRect(rect.left(), rect.top(), strip, rect.height()));
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        DrawSeparator(style, item, painter);
        return true;
    }

    const SkinState state = ItemState(option, false);
    style.Skin().DrawPiece(painter, MenuItem, state, rect);
    const QColor color = TextColor(style, option, state);
    const int left = TextLeft(style, item);
    DrawItemMark(style, item, painter, widget, state, color, QRect(rect.left(), rect.top(), left - 4, rect.height()));
    // ItemRightRoom is left free on each item, with or without a submenu, so that the shortcuts
    // end at one line down the list.
    DrawItemText(style, item, painter, widget, color,
                 QRect(rect.left() + left, rect.top(), rect.width() - left - ItemRightRoom, rect.height()));
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        DrawSubMenuArrow(style, item, painter, widget, color);
    return true;
}

std::optional<QSize> BarItemSize(const SkinStyle &, const QStyleOption *, const QSize &size, const QWidget *widget)
{
    // The widget's font height counts as well as the given size: a text 40 wide and 18 high gives
    // 54 by 22, and one 14 high is raised to MinItemHeight.
    const int text = widget ? widget->fontMetrics().height() : size.height();
    return QSize(size.width() + 2 * BarItemPadding, qMax(MinItemHeight, qMax(size.height(), text) + 4));
}

std::optional<QSize> MenuItemSize(const SkinStyle &style, const QStyleOption *option, const QSize &size,
                                  const QWidget *)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return std::nullopt;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const int piece = style.Skin().Tiles(Separator, SkinState::Normal).Size().height();
        // Three pixels above and below the line, which DrawSeparator centres: a piece of 2 makes
        // an item of 8.
        return QSize(size.width(), qMax(1, piece) + 6);
    }
    // Follows the layout of DrawMenuItem: beside a 24-pixel strip, a text 100 wide needs 30 + 100
    // + 18 = 148.
    return QSize(TextLeft(style, item) + size.width() + ItemRightRoom, qMax(MinItemHeight, size.height() + 5));
}

std::optional<QRegion> MenuMask(const SkinStyle &style, const QSize &size)
{
    const TileSet &panel = style.Skin().Tiles(MainMenu, SkinState::Normal);
    // No value means that the drop-down needs no shape of its own; an empty size is turned away
    // before anything is rendered.
    if (panel.BuiltIn() || !panel.HasTransparentPixels() || size.isEmpty())
        return std::nullopt;
    // Rendered at the full size first, so that the mask fits the panel as drawn and not the piece
    // as stored.
    return QRegion(QBitmap::fromImage(panel.Render(size).createAlphaMask()));
}

} // namespace skin::menus
