#pragma once

#include "skin/style/skinstyle.h"

#include <QPixmap>

// Push buttons ("BUTTON") and tool buttons ("SPEEDBUTTON" and its kin): a
// face piece by state with the label or glyph on it.
namespace skin::buttons {

SkinState StateOf(bool enabled, bool down, bool hot);

// The face of a section with a glyph centred on it, one pixel right and down
// while pressed. Shared with the skin-aware speed button.
void DrawGlyphButton(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state,
                     const QRect &rect, const QPixmap &glyph);

// The keyboard focus on a button drawn with a section: a dotted one-pixel
// ring inside its rectangle in the section's font colour for the state.
void DrawFocusRing(QPainter *painter, const SkinPainter &skin, QStringView section, SkinState state, const QRect &rect);

bool DrawPushButtonPanel(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawPushButtonLabel(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
bool DrawToolButton(const SkinStyle &, const QStyleOptionComplex *, QPainter *, const QWidget *);

} // namespace skin::buttons
