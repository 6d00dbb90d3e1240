/*
 * Decides by widget type, window flags and the manager's settings what takes the skin. RuleFor
 * judges a whole window and gives its kind, section and frame; ChildTakesSkin then uses that kind
 * to judge a widget inside it. Nothing is stored, so the answers follow the manager's settings at
 * the time of the call.
 */
#include "skin/style/skinrules.h"

#include "skin/data/tsskinmanager.h"
#include "skin/style/skinsection.h"
#include "windowing/form.h"

#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace skin::rules {
namespace {

bool IsSkinAware(const QWidget *widget) { return SectionOwnerOf(widget) != nullptr; }

bool NamedByThirdParty(const QWidget *widget, const TsSkinManager &manager)
{
    if (!(manager.SkinningRules() & TsSkinManager::srThirdParty))
        return false;
    // The class name is that of the object's own meta-object, so a derived class with Q_OBJECT is
    // not matched by its base's name.
    const QString name = QString::fromLatin1(widget->metaObject()->className());
    for (int kind = 0; kind < TsThirdPartyLists::KindCount; ++kind) {
        if (manager.IsThirdPartyClass(TsThirdPartyLists::Kind(kind), name))
            return true;
    }
    return false;
}

bool HasNativeFrame(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    // windowType() tells pop-ups, tools and splash screens apart from plain windows and dialogs;
    // only the last two, when not frameless, count.
    return (type == Qt::Window || type == Qt::Dialog) && !(window->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

WindowRule RuleFor(const QWidget *window, const TsSkinManager &manager, bool ownerSkinned)
{
    if (qobject_cast<const QMenu *>(window)) {
        if (manager.SkinnedPopups() && (ownerSkinned || !window->parentWidget()))
            return {WindowKind::Popup, QStringLiteral("MAINMENU"), false};
        return {};
    }
    // The first matching type decides: a form that is refused here is not tried as a dialog.
    if (const auto *form = qobject_cast<const windowing::TForm *>(window)) {
        if (!(manager.SkinningRules() & TsSkinManager::srStdForms) || form->Tag() == ExcludedTag)
            return {};
        return {WindowKind::Form, QStringLiteral("FORM"), HasNativeFrame(window)};
    }
    if (qobject_cast<const QDialog *>(window)) {
        if (!(manager.SkinningRules() & TsSkinManager::srStdDialogs))
            return {};
        return {WindowKind::Dialog, QStringLiteral("DIALOG"), HasNativeFrame(window)};
    }
    return {};
}

bool ChildTakesSkin(const QWidget *child, WindowKind kind, const TsSkinManager &manager)
{
    // Forms and pop-ups go on to the tests below.
    if (kind == WindowKind::Dialog)
        return true;
    const QWidget *parent = child->parentWidget();
    if (qobject_cast<const QMenuBar *>(child) || qobject_cast<const QMenu *>(child) ||
        qobject_cast<const QMenuBar *>(parent) || qobject_cast<const QMenu *>(parent))
        return true;
    if (IsSkinAware(child) || NamedByThirdParty(child, manager))
        return true;
    if (const auto *main = qobject_cast<const QMainWindow *>(parent); main && main->centralWidget() == child)
        return true;
    // An exact comparison, not inherits(): a subclass passes only if it lacks Q_OBJECT and so
    // still reports "QWidget".
    return qstrcmp(child->metaObject()->className(), "QWidget") == 0;
}

} // namespace skin::rules
