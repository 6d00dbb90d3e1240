#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace skin {

// Which standard (not skin-aware) controls are skinned as which kind: each
// list is text whose lines are class names, matched exactly and with case.
class TsThirdPartyLists {
public:
    enum Kind {
        Edits,
        Buttons,
        BitBtns,
        CheckBoxes,
        GroupBoxes,
        ListViews,
        Panels,
        Grids,
        TreeViews,
        ComboBoxes,
        WWEdits,
        VirtualTrees,
        GridEh,
        PageControl,
        TabControl,
        ToolBar,
        StatusBar,
    };
    static constexpr int KindCount = StatusBar + 1;

    TsThirdPartyLists(); // every list at its default

    QString List(Kind kind) const { return lists_[kind]; }
    void SetList(Kind kind, const QString &text) { lists_[kind] = text; }
    bool Contains(Kind kind, QStringView className) const;

    // "ThirdEdits" ... "ThirdStatusBar", the names the window definition uses.
    static QString PropertyName(Kind kind);
    static std::optional<Kind> KindOf(QStringView propertyName);
    static QString DefaultList(Kind kind);

    // Empty lists take their defaults, as happens when loading ends.
    void FillEmptyWithDefaults();

    friend bool operator==(const TsThirdPartyLists &, const TsThirdPartyLists &) = default;

private:
    std::array<QString, KindCount> lists_;
};

} // namespace skin
