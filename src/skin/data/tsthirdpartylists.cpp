/*
 * Keeps one text list of class names for each control kind and maps kinds to property names and
 * back; lists start at their defaults, and FillEmptyWithDefaults restores those that SetList left
 * empty.
 */
#include "tsthirdpartylists.h"

#include <QList>

namespace skin {

namespace {

// Indexed by the Kind value, so the order has to be that of the enum: PropertyName and KindOf both
// rely on it.
constexpr std::array<const char16_t *, TsThirdPartyLists::KindCount> Names = {
    u"ThirdEdits",     u"ThirdButtons",      u"ThirdBitBtns", u"ThirdCheckBoxes",  u"ThirdGroupBoxes",
    u"ThirdListViews", u"ThirdPanels",       u"ThirdGrids",   u"ThirdTreeViews",   u"ThirdComboBoxes",
    u"ThirdWWEdits",   u"ThirdVirtualTrees", u"ThirdGridEh",  u"ThirdPageControl", u"ThirdTabControl",
    u"ThirdToolBar",   u"ThirdStatusBar",
};

} // namespace

TsThirdPartyLists::TsThirdPartyLists()
{
    for (int kind = 0; kind < KindCount; ++kind)
        lists_[kind] = DefaultList(Kind(kind));
}

QString TsThirdPartyLists::DefaultList(Kind kind)
{
    // A single blank is the way to say "no class" without leaving the list empty.
    return kind == Buttons ? QStringLiteral("TButton") : QStringLiteral(" ");
}

QString TsThirdPartyLists::PropertyName(Kind kind) { return QString::fromUtf16(Names[kind]); }

std::optional<TsThirdPartyLists::Kind> TsThirdPartyLists::KindOf(QStringView propertyName)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (propertyName == QStringView(Names[kind]))
            return Kind(kind);
    }
    return std::nullopt;
}

bool TsThirdPartyLists::Contains(Kind kind, QStringView className) const
{
    // Keeps a blank name from matching the default line, which is a single blank.
    if (className.trimmed().isEmpty())
        return false;
    for (QStringView line : QStringView(lists_[kind]).split(u'\n')) {
        // Text with CRLF line ends keeps its carriage return after the split, and would not match
        // a plain class name.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line == className)
            return true;
    }
    return false;
}

void TsThirdPartyLists::FillEmptyWithDefaults()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (lists_[kind].isEmpty())
            lists_[kind] = DefaultList(Kind(kind));
    }
}

} // namespace skin
