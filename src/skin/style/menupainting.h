#pragma once

#include "skin/style/skinstyle.h"

#include <QRegion>

#include <optional>

// Menu bar ("MENULINE", items "MENUITEM") and drop-down lists ("MAINMENU",
// items "MENUITEM", separators "MENUSEPARATOR", the icon strip of
// MenuSupport.IcoLineSkin only where the skin has that section).
namespace skin::menus {

inline constexpr int BarItemPadding = 7;  // either side of a bar caption
inline constexpr int ItemTextIndent = 10; // before a caption in a list without strip
inline constexpr int ItemRightRoom = 18;  // after the caption: room for a submenu arrow
inline constexpr int MinItemHeight = 20;  // the MENUITEM pieces' own height

bool DrawBarItem(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawBarEmptyArea(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawMenuPanel(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawMenuItem(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
std::optional<QSize> BarItemSize(const SkinStyle &, const QStyleOption *, const QSize &, const QWidget *);
std::optional<QSize> MenuItemSize(const SkinStyle &, const QStyleOption *, const QSize &, const QWidget *);

// The menu bar's overflow button, drawn like one of the bar's items.
bool IsBarExtension(const QWidget *widget);
bool DrawBarExtension(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
constexpr int BarExtensionWidth = 18;

// Width of the icon strip, 0 when the skin has no IcoLineSkin section.
int IconStripWidth(const SkinStyle &style, const QStyleOption *option);
int PanelWidth(const SkinStyle &style);
// Shape of a drop-down whose MAINMENU piece has transparent pixels.
std::optional<QRegion> MenuMask(const SkinStyle &style, const QSize &size);

} // namespace skin::menus
