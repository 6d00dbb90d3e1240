#pragma once

#include <QColor>
#include <QRect>
#include <QStringView>

#include <optional>

namespace skin {

// A two-colour gradient: "FROM,TO,DIRECTION", colours as in COLOR,
// direction 0 = top to bottom, 1 = left to right.
struct SkinGradient {
    QColor from;
    QColor to;
    Qt::Orientation orientation = Qt::Vertical;

    friend bool operator==(const SkinGradient &, const SkinGradient &) = default;
};

// Parsers for the value forms of the options text; nullopt for anything else.
std::optional<int> ParseSkinInt(QStringView text);
// A decimal COLORREF 0x00BBGGRR; values with the high byte set are not colours.
std::optional<QColor> ParseSkinColor(QStringView text);
// "X,Y,WIDTH,HEIGHT" with a positive width and height.
std::optional<QRect> ParseSkinRect(QStringView text);
// 1/0, TRUE/FALSE, YES/NO in any case.
std::optional<bool> ParseSkinBool(QStringView text);
std::optional<SkinGradient> ParseSkinGradient(QStringView text);

} // namespace skin
