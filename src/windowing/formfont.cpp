#include "windowing/formfont.h"

#include <QApplication>

namespace windowing {

namespace {
constexpr auto kDesignedFace = "MS Sans Serif";
constexpr auto kStandIn = "DejaVu Sans";
// Height -11: a character height of 11 pixels at 96 pixels per inch, in
// points so that it follows the display's density.
constexpr qreal kPointSize = 11 * 72.0 / 96.0;
} // namespace

QFont FormFont()
{
    QFont font(QString::fromLatin1(kStandIn));
    font.setPointSizeF(kPointSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void UseFormFont()
{
    QFont::insertSubstitution(QString::fromLatin1(kDesignedFace), QString::fromLatin1(kStandIn));
    QApplication::setFont(FormFont());
}

} // namespace windowing
