#include "tsthirdpartylists.h"

#include <QList>

namespace skin {

namespace {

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
        m_lists[kind] = defaultList(Kind(kind));
}

QString TsThirdPartyLists::defaultList(Kind kind)
{
    // A single blank is the way to say "no class" without leaving the list empty.
    return kind == Buttons ? QStringLiteral("TButton") : QStringLiteral(" ");
}

QString TsThirdPartyLists::propertyName(Kind kind) { return QString::fromUtf16(Names[kind]); }

std::optional<TsThirdPartyLists::Kind> TsThirdPartyLists::kindOf(QStringView propertyName)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (propertyName == QStringView(Names[kind]))
            return Kind(kind);
    }
    return std::nullopt;
}

bool TsThirdPartyLists::contains(Kind kind, QStringView className) const
{
    if (className.trimmed().isEmpty())
        return false;
    for (QStringView line : QStringView(m_lists[kind]).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line == className)
            return true;
    }
    return false;
}

void TsThirdPartyLists::fillEmptyWithDefaults()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_lists[kind].isEmpty())
            m_lists[kind] = defaultList(Kind(kind));
    }
}

} // namespace skin
