/*
 * Puts the manager's active skin on the application's windows and takes it off again. Follow turns
 * the manager's state into a model and, when that has changed, tears the old skin down before
 * building the new one. From then on an application-wide event filter passes windows to
 * ConsiderWindow and other widgets to ConsiderChild. model_, painter_, style_ and skinning_ are
 * set together in Follow and cleared together in SwitchOff; a null model_ means that no skin is
 * on.
 */
#include "skin/style/skinengine.h"

#include "skin/data/tsskinmanager.h"
#include "skin/style/skinpainter.h"
#include "skin/style/skinstyle.h"
#include "skin/style/skinsection.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>

#include <algorithm>

namespace skin {

SkinEngine *SkinEngine::Attach(TsSkinManager *manager)
{
    if (!manager)
        return nullptr;
    if (SkinEngine *engine = Of(manager))
        return engine;
    // The constructor makes the manager the parent, which owns the engine and lets Of find it next
    // time.
    return new SkinEngine(manager);
}

SkinEngine *SkinEngine::Of(const TsSkinManager *manager)
{
    return manager ? manager->findChild<SkinEngine *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

SkinEngine::SkinEngine(TsSkinManager *manager) : QObject(manager), manager_(manager)
{
    connect(manager, &TsSkinManager::ActiveSkinChanged, this, &SkinEngine::Follow);
    connect(manager, &TsSkinManager::SwitchingOff, this, &SkinEngine::SwitchOff);
    // A skin may be active already, and no signal would tell of it.
    Follow();
}

bool SkinEngine::IsSkinned(const QWidget *window) const { return RecordOf(window) != nullptr; }

const SkinnedWindow *SkinEngine::RecordOf(const QWidget *window) const
{
    for (const SkinnedWindow &record : windows_) {
        if (record.window == window)
            return &record;
    }
    return nullptr;
}

void SkinEngine::Follow()
{
    // Any failed condition gives a null model, so losing the skin and changing it take the same
    // path below.
    const std::shared_ptr<const SkinModel> model =
        manager_ && !manager_->IsSwitchingOff() && manager_->IsDefault() ? manager_->Skin() : nullptr;
    if (model == model_)
        return;
    // Also clears decided_, so windows judged under the old skin are judged again.
    SwitchOff();
    if (!model)
        return;
    model_ = model;
    // One painter per skin, given with the style to every window and control that takes it.
    painter_ = std::make_shared<const SkinPainter>(model);
    style_ = new SkinStyle(painter_, manager_->MenuSupport());
    style_->setParent(this);
    skinning_.emplace(style_, painter_, *manager_);
    qApp->installEventFilter(this);
    // Windows already on the screen take the skin now.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            ConsiderWindow(window);
    }
    RepaintSkinAwareControls();
}

void SkinEngine::SwitchOff()
{
    if (!model_)
        return;
    // Removed first, so that no event sent during the restoring can skin a window again.
    qApp->removeEventFilter(this);
    for (const SkinnedWindow &record : windows_)
        skinning_->Remove(record);
    windows_.clear();
    decided_.clear();
    // skinning_ was built on style_, so it goes before the style is deleted.
    skinning_.reset();
    delete style_;
    style_ = nullptr;
    painter_.reset();
    model_.reset();
    RepaintSkinAwareControls();
}

bool SkinEngine::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Polish || type == QEvent::Show) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Forms at their first showing, which comes before they are mapped;
        // dialogs and menus as soon as they are polished, before they size themselves.
        if (!widget->isWindow()) {
            if (type == QEvent::Polish)
                ConsiderChild(widget);
        } else if (type == QEvent::Show || qobject_cast<QDialog *>(widget) || qobject_cast<QMenu *>(widget)) {
            ConsiderWindow(widget);
        }
    }
    return false;
}

void SkinEngine::ConsiderWindow(QWidget *window)
{
    // decided_ holds QPointers: a deleted window's entry turns null, so a new window at the same
    // address is not mistaken for it.
    if (!skinning_ || std::find(decided_.begin(), decided_.end(), window) != decided_.end())
        return;
    const bool ownerSkinned = skinning_->CarriesSkin(window->parentWidget());
    const rules::WindowRule rule = rules::RuleFor(window, *manager_, ownerSkinned);
    // A menu whose owner is not skinned yet may still be reached through it.
    if (rule.kind == rules::WindowKind::None && qobject_cast<QMenu *>(window))
        return;
    std::erase_if(decided_, [](const QPointer<QWidget> &seen) { return !seen; });
    // Noted before Apply, whose callback may come back here: a window met again while it is being
    // skinned returns at once.
    decided_.push_back(window);
    if (rule.kind == rules::WindowKind::None)
        return;
    std::erase_if(windows_, [](const SkinnedWindow &record) { return !record.window; });
    windows_.push_back(skinning_->Apply(window, rule, [this](QWidget *child) { ConsiderWindow(child); }));
}

void SkinEngine::ConsiderChild(QWidget *child)
{
    QWidget *parent = child->parentWidget();
    if (!skinning_->CarriesSkin(parent) || skinning_->CarriesSkin(child))
        return;
    // The record is stored only after Apply returns, so a child polished during that call finds
    // none here and is passed over.
    if (const SkinnedWindow *record = RecordOf(child->window()))
        skinning_->AdoptChild(child, record->rule.kind, [this](QWidget *window) { ConsiderWindow(window); });
}

void SkinEngine::RepaintSkinAwareControls()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (SectionOwnerOf(widget))
            widget->update();
    }
}

} // namespace skin
