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

SkinState itemState(const QStyleOption *option, bool bar)
{
    if (!(option->state & QStyle::State_Enabled))
        return SkinState::Normal;
    if (bar && (option->state & QStyle::State_Sunken))
        return SkinState::Pressed;
    return option->state & QStyle::State_Selected ? SkinState::Hot : SkinState::Normal;
}

QColor textColor(const SkinStyle &style, const QStyleOption *option, SkinState state)
{
    if (!(option->state & QStyle::State_Enabled))
        return style.skin().fontColor(u"DISABLED");
    return style.skin().fontColor(MenuItem, state);
}

int mnemonicFlags(const SkinStyle &style, const QStyleOption *option, const QWidget *widget)
{
    return Qt::TextShowMnemonic |
           (style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? 0 : Qt::TextHideMnemonic);
}

// Where captions start: after the strip, or after a column for icons and
// checks when some item has one, or at the indent.
int textLeft(const SkinStyle &style, const QStyleOptionMenuItem *item)
{
    if (const int strip = iconStripWidth(style, item))
        return strip + 6;
    if (item->maxIconWidth > 0 || item->menuHasCheckableItems)
        return qMax(item->maxIconWidth, 16) + 8;
    return ItemTextIndent;
}

} // namespace

int panelWidth(const SkinStyle &style) { return style.skin().tiles(MainMenu, SkinState::Normal).borders().left(); }

int iconStripWidth(const SkinStyle &style, const QStyleOption *option)
{
    const QString &section = style.menuSupport().IcoLineSkin;
    if (section.isEmpty() || !style.skin().model().hasSection(section))
        return 0;
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    return qMax(item ? item->maxIconWidth : 0, 16) + 8;
}

bool drawBarEmptyArea(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    style.skin().drawPiece(painter, MenuLine, SkinState::Normal, widget ? widget->rect() : option->rect);
    return true;
}

bool drawBarItem(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return false;
    // The bar runs on beneath the item; the menu bar clips us to the item.
    style.skin().drawPiece(painter, MenuLine, SkinState::Normal, widget ? widget->rect() : option->rect);
    const SkinState state = itemState(option, true);
    style.skin().drawPiece(painter, MenuItem, state, option->rect);
    painter->save();
    painter->setPen(textColor(style, option, state));
    painter->setFont(item->font);
    painter->drawText(option->rect, Qt::AlignCenter | Qt::TextSingleLine | mnemonicFlags(style, option, widget),
                      item->text);
    painter->restore();
    return true;
}

bool isBarExtension(const QWidget *widget) { return widget && widget->objectName() == u"qt_menubar_ext_button"; }

bool drawBarExtension(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const QRect rect = widget ? widget->rect() : option->rect;
    style.skin().drawPiece(painter, MenuLine, SkinState::Normal, rect);
    SkinState state = SkinState::Normal;
    if (option->state & (QStyle::State_Sunken | QStyle::State_On))
        state = SkinState::Pressed;
    else if (option->state & QStyle::State_MouseOver)
        state = SkinState::Hot;
    if (state != SkinState::Normal)
        style.skin().drawPiece(painter, MenuItem, state, rect);
    painter->save();
    painter->setPen(textColor(style, option, state == SkinState::Pressed ? SkinState::Hot : state));
    if (widget)
        painter->setFont(widget->font());
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("»"));
    painter->restore();
    return true;
}

bool drawMenuPanel(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *)
{
    style.skin().drawPiece(painter, MainMenu, SkinState::Normal, option->rect);
    return true;
}

namespace {

void drawSeparator(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter)
{
    const QRect rect = item->rect;
    const QSize piece = style.skin().tiles(Separator, SkinState::Normal).size();
    const int height = qBound(1, piece.height(), rect.height());
    const int left = rect.left() + iconStripWidth(style, item) + 2;
    style.skin().drawPiece(painter, Separator, SkinState::Normal,
                           QRect(left, rect.top() + (rect.height() - height) / 2, rect.right() - 2 - left, height));
}

// Icon or check mark in the column before the caption.
void drawItemMark(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget,
                  SkinState state, const QColor &color, const QRect &column)
{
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
        check.palette.setColor(QPalette::WindowText, color);
        check.palette.setColor(QPalette::Text, color);
        style.proxy()->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &check, painter, widget);
    }
}

// The caption on the left, its shortcut (after a tab) on the right.
void drawItemText(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter, const QWidget *widget,
                  const QColor &color, const QRect &textRect)
{
    QString caption = item->text;
    QString shortcut;
    if (const qsizetype tab = caption.indexOf(u'\t'); tab >= 0) {
        shortcut = caption.mid(tab + 1);
        caption.truncate(tab);
    }
    painter->save();
    painter->setPen(color);
    painter->setFont(item->font);
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | mnemonicFlags(style, item, widget);
    painter->drawText(textRect, flags | Qt::AlignLeft, caption);
    if (!shortcut.isEmpty())
        painter->drawText(textRect, flags | Qt::AlignRight, shortcut);
    painter->restore();
}

void drawSubMenuArrow(const SkinStyle &style, const QStyleOptionMenuItem *item, QPainter *painter,
                      const QWidget *widget, const QColor &color)
{
    const QRect rect = item->rect;
    QStyleOptionMenuItem arrow = *item;
    arrow.rect = QRect(rect.right() - ItemRightRoom + 6, rect.top() + (rect.height() - 8) / 2, 8, 8);
    arrow.palette.setColor(QPalette::ButtonText, color);
    arrow.palette.setColor(QPalette::WindowText, color);
    arrow.state &= ~QStyle::State_Selected;
    style.proxy()->drawPrimitive(item->direction == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft
                                                                    : QStyle::PE_IndicatorArrowRight,
                                 &arrow, painter, widget);
}

} // namespace

bool drawMenuItem(const SkinStyle &style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return false;
    if (item->menuItemType == QStyleOptionMenuItem::EmptyArea)
        return true; // the panel is already there
    const QRect rect = item->rect;
    if (const int strip = iconStripWidth(style, item))
        style.skin().drawPiece(painter, style.menuSupport().IcoLineSkin, SkinState::Normal,
                               QRect(rect.left(), rect.top(), strip, rect.height()));
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        drawSeparator(style, item, painter);
        return true;
    }

    const SkinState state = itemState(option, false);
    style.skin().drawPiece(painter, MenuItem, state, rect);
    const QColor color = textColor(style, option, state);
    const int left = textLeft(style, item);
    drawItemMark(style, item, painter, widget, state, color, QRect(rect.left(), rect.top(), left - 4, rect.height()));
    drawItemText(style, item, painter, widget, color,
                 QRect(rect.left() + left, rect.top(), rect.width() - left - ItemRightRoom, rect.height()));
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        drawSubMenuArrow(style, item, painter, widget, color);
    return true;
}

std::optional<QSize> barItemSize(const SkinStyle &, const QStyleOption *, const QSize &size, const QWidget *widget)
{
    const int text = widget ? widget->fontMetrics().height() : size.height();
    return QSize(size.width() + 2 * BarItemPadding, qMax(MinItemHeight, qMax(size.height(), text) + 4));
}

std::optional<QSize> menuItemSize(const SkinStyle &style, const QStyleOption *option, const QSize &size,
                                  const QWidget *)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!item)
        return std::nullopt;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const int piece = style.skin().tiles(Separator, SkinState::Normal).size().height();
        return QSize(size.width(), qMax(1, piece) + 6);
    }
    return QSize(textLeft(style, item) + size.width() + ItemRightRoom, qMax(MinItemHeight, size.height() + 5));
}

std::optional<QRegion> menuMask(const SkinStyle &style, const QSize &size)
{
    const TileSet &panel = style.skin().tiles(MainMenu, SkinState::Normal);
    if (panel.builtIn() || !panel.hasTransparentPixels() || size.isEmpty())
        return std::nullopt;
    return QRegion(QBitmap::fromImage(panel.render(size).createAlphaMask()));
}

} // namespace skin::menus
