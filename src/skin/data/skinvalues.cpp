/*
 * Turns option text into numbers, colours, rectangles, flags and gradients. The compound forms are
 * split by Fields and each part goes back through the simple parsers, so blanks around numbers are
 * accepted everywhere and one bad part refuses the whole value.
 */
#include "skinvalues.h"

#include <QList>

namespace skin {
namespace {

// Empty parts are kept, so "1,2,3,4," has five fields and fails the count check in ParseSkinRect.
// The views point into the caller's text.
QList<QStringView> Fields(QStringView text)
{
    QList<QStringView> parts = text.split(u',');
    for (QStringView &part : parts)
        part = part.trimmed();
    return parts;
}

} // namespace

std::optional<int> ParseSkinInt(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QColor> ParseSkinColor(QStringView text)
{
    const std::optional<int> value = ParseSkinInt(text);
    if (!value || *value < 0 || *value > 0xFFFFFF)
        return std::nullopt;
    // Red sits in the lowest byte: 255 is pure red, and 16711680 (0xFF0000) is pure blue.
    return QColor(*value & 0xFF, (*value >> 8) & 0xFF, (*value >> 16) & 0xFF);
}

std::optional<QRect> ParseSkinRect(QStringView text)
{
    const QList<QStringView> parts = Fields(text);
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> n = ParseSkinInt(parts[i]);
        if (!n)
            return std::nullopt;
        numbers[i] = *n;
    }
    const auto [x, y, width, height] = numbers;
    // Bounded so that x + width cannot overflow.
    constexpr int Limit = 1 << 20;
    // The limit itself is allowed, so x + width reaches at most 2097152, far inside an int.
    if (x < 0 || y < 0 || x > Limit || y > Limit || width <= 0 || height <= 0 || width > Limit || height > Limit)
        return std::nullopt;
    return QRect(x, y, width, height);
}

std::optional<bool> ParseSkinBool(QStringView text)
{
    const QStringView t = text.trimmed();
    for (QStringView yes : {u"1", u"TRUE", u"YES"}) {
        if (t.compare(yes, Qt::CaseInsensitive) == 0)
            return true;
    }
    for (QStringView no : {u"0", u"FALSE", u"NO"}) {
        if (t.compare(no, Qt::CaseInsensitive) == 0)
            return false;
    }
    // Other text is neither yes nor no, so the caller decides on the default.
    return std::nullopt;
}

std::optional<SkinGradient> ParseSkinGradient(QStringView text)
{
    const QList<QStringView> parts = Fields(text);
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<QColor> from = ParseSkinColor(parts[0]);
    const std::optional<QColor> to = ParseSkinColor(parts[1]);
    const std::optional<int> direction = ParseSkinInt(parts[2]);
    // The direction is checked here, so the choice below can treat anything but 0 as 1.
    if (!from || !to || !direction || (*direction != 0 && *direction != 1))
        return std::nullopt;
    return SkinGradient{*from, *to, *direction == 0 ? Qt::Vertical : Qt::Horizontal};
}

} // namespace skin
