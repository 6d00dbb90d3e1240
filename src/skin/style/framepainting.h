#pragma once

#include "skin/style/skinstyle.h"

#include <QStyleOptionTitleBar>

// Window backgrounds, the self-drawn frame (the window's section) and the
// title bar ("FORMTITLE" with the "CAPTION..." buttons).
namespace skin::frames {

inline constexpr int ButtonGap = 2; // between the close button and the others

bool DrawWidgetBackground(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawFrameWindow(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawTitleBar(const SkinStyle &, const QStyleOptionComplex *, QPainter *, const QWidget *);
QRect TitleBarRect(const SkinStyle &style, const QStyleOptionTitleBar *option, QStyle::SubControl control);
// The skin section of a caption button.
QString ButtonSection(QStyle::SubControl control);

} // namespace skin::frames
