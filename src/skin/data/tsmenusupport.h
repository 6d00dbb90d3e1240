#pragma once

#include <QFlags>
#include <QPalette>
#include <QString>

namespace skin {

// Font of the menus' extra line, kept as the window definition gives it.
struct TsFontSettings {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    Q_DECLARE_FLAGS(Styles, Style)

    static constexpr int DefaultCharset = 1;

    int Charset = DefaultCharset;
    QPalette::ColorRole Color = QPalette::WindowText; // a system colour
    int Height = -11;                                 // negative: character height in pixels
    QString Name = QStringLiteral("MS Sans Serif");
    Styles Style;

    friend bool operator==(const TsFontSettings &, const TsFontSettings &) = default;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TsFontSettings::Styles)

struct TsMenuSupport {
    static inline const QString DefaultIcoLineSkin = QStringLiteral("ICOLINE");

    QString IcoLineSkin = DefaultIcoLineSkin; // section drawn behind the item icons
    bool UseExtraLine = false;
    int ExtraLineWidth = 32;
    TsFontSettings ExtraLineFont;

    friend bool operator==(const TsMenuSupport &, const TsMenuSupport &) = default;
};

} // namespace skin
