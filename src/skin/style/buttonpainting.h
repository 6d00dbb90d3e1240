#pragma once

#include "skin/style/skinstyle.h"

#include <QPixmap>

// Push buttons ("BUTTON") and tool buttons ("SPEEDBUTTON" and its kin): a
// face piece by state with the label or glyph on it.
namespace skin::buttons {

SkinState stateOf(bool enabled, bool down, bool hot);

// The face of a section with a glyph centred on it, one pixel right and down
// while pressed. Shared with the skin-aware speed button.
void drawGlyphButton(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state,
                     const QRect &rect, const QPixmap &glyph);

bool drawPushButtonPanel(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool drawPushButtonLabel(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool drawToolButton(const SkinStyle &, const QStyleOptionComplex *, QPainter *, const QWidget *);

} // namespace skin::buttons
