#pragma once

#include <QString>

class QWidget;
namespace skin {
class TsSkinManager;
}

// Which windows and controls take the skin, by the manager's rules.
namespace skin::rules {

enum class WindowKind { None, Form, Dialog, Popup };

struct WindowRule {
    WindowKind kind = WindowKind::None;
    QString section;     // "FORM", "DIALOG", "MAINMENU"
    bool framed = false; // gets the self-drawn frame and title bar
};

inline constexpr int ExcludedTag = -98;

// Forms under srStdForms unless their Tag is -98, dialog windows under
// srStdDialogs, drop-down and pop-up menus under SkinnedPopups when they
// belong to a skinned widget or to none. Other windows keep the standard look.
WindowRule RuleFor(const QWidget *window, const TsSkinManager &manager, bool ownerSkinned);

// Whether a child of a skinned widget takes the skin: everything inside a
// dialog; in a form the menus and their parts, the skin-aware controls, the
// client area and plain containers, and classes named in the ThirdParty
// lists. Any other control keeps its own drawing, and so does all inside it.
bool ChildTakesSkin(const QWidget *child, WindowKind kind, const TsSkinManager &manager);

} // namespace skin::rules
