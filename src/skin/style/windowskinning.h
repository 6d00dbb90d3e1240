#pragma once

#include "skin/style/skinrules.h"

#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace skin {

class TsSkinManager;

class SkinPainter;
class SkinStyle;

// What a window looked like before it took the skin, to give it back.
struct SkinnedWindow {
    QPointer<QWidget> window;
    const QMetaObject *type = nullptr; // a window being destroyed no longer reports it
    rules::WindowRule rule;
    bool hadOwnPalette = false;
    QPalette palette;
    bool hadStyledBackground = false;
    Qt::WindowFlags flags;
    QMargins margins;
};

// Puts the skin on a window and its controls and takes it off again: style,
// palette and, for framed windows, the self-drawn frame. The client area
// keeps its size; the frame adds to the outer size.
class WindowSkinning {
public:
    WindowSkinning(SkinStyle *style, std::shared_ptr<const SkinPainter> skin, const TsSkinManager &manager);

    // Child windows met on the way (menus) go to `childWindow`.
    SkinnedWindow Apply(QWidget *window, const rules::WindowRule &rule,
                        const std::function<void(QWidget *)> &childWindow) const;
    void Remove(const SkinnedWindow &record) const;

    // A control added to a skinned widget later: it takes the skin or keeps
    // the standard look.
    void AdoptChild(QWidget *child, rules::WindowKind kind, const std::function<void(QWidget *)> &childWindow) const;

    bool CarriesSkin(const QWidget *widget) const;

private:
    void TakeStyle(QWidget *widget) const;
    void DropStyles(QWidget *window) const;

    SkinStyle *style_;
    std::shared_ptr<const SkinPainter> skin_;
    const TsSkinManager &manager_;
};

} // namespace skin
