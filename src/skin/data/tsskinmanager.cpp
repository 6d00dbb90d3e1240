/*
 * Keeps the skin in step with the settings: setActive, setSkinName and EndLoading lead to Choose,
 * which takes over the result of ChooseSkin. AnnounceSkinChange holds the signal back during
 * loading, so several changes give one announcement.
 */
#include "tsskinmanager.h"

namespace skin {

namespace {

// When this manager is destroyed the pointer becomes null; only a manager constructed later can
// take its place.
TsSkinManager *s_defaultManager = nullptr;

} // namespace

TsSkinManager::TsSkinManager(QObject *parent) : QObject(parent)
{
    if (!s_defaultManager)
        s_defaultManager = this;
}

TsSkinManager::~TsSkinManager()
{
    // Set before the signal, so that slots already see it.
    switchingOff_ = true;
    emit SwitchingOff();
    if (active_ || skin_) {
        active_ = false;
        skin_.reset();
        emit ActiveChanged(false);
        emit ActiveSkinChanged();
    }
    if (s_defaultManager == this)
        s_defaultManager = nullptr;
}

TsSkinManager *TsSkinManager::DefaultManager() { return s_defaultManager; }

void TsSkinManager::BeginLoading() { loading_ = true; }

void TsSkinManager::EndLoading()
{
    if (!loading_)
        return;
    loading_ = false;
    if (menuSupport_.IcoLineSkin.isEmpty())
        menuSupport_.IcoLineSkin = TsMenuSupport::DefaultIcoLineSkin;
    thirdParty_.FillEmptyWithDefaults();
    // Covers a loading phase in which no skin was chosen, such as a table without SkinName.
    if (active_ && !skin_)
        Choose();
    if (skinChangePending_)
        AnnounceSkinChange();
}

void TsSkinManager::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (!active) {
        const bool hadSkin = skin_ != nullptr;
        skin_.reset();
        origin_ = skin::SkinOrigin::None;
        source_.clear();
        emit ActiveChanged(false);
        if (hadSkin)
            AnnounceSkinChange();
        return;
    }
    emit ActiveChanged(true);
    if (!loading_)
        Choose();
}

void TsSkinManager::setSkinName(const QString &name)
{
    if (name != skinName_) {
        skinName_ = name;
        emit SkinNameChanged(skinName_);
    }
    // Runs for an unchanged name too, so assigning it again picks up a new folder or new internal
    // skins.
    if (active_)
        Choose();
}

QString TsSkinManager::SkinInfo() const
{
    if (!skin_ || skin_->Version().isEmpty())
        return NoSkinInfo;
    return skin_->Version();
}

void TsSkinManager::Choose()
{
    skin::SkinChoice choice = skin::ChooseSkin(skinDirectory_, skinName_, internalSkins_);
    passedOver_ = choice.passedOver;
    origin_ = choice.origin;
    source_ = choice.source;
    // Must be compared before the move below empties choice.model.
    const bool changed = choice.model != skin_;
    skin_ = std::move(choice.model);
    if (choice.skinName != skinName_) {
        skinName_ = choice.skinName;
        emit SkinNameChanged(skinName_);
    }
    // Finding no skin switches the manager off, so a later setActive(true) tries again.
    if (!skin_ && active_) {
        active_ = false;
        emit ActiveChanged(false);
    }
    if (changed)
        AnnounceSkinChange();
}

void TsSkinManager::AnnounceSkinChange()
{
    if (loading_) {
        skinChangePending_ = true;
        return;
    }
    skinChangePending_ = false;
    emit ActiveSkinChanged();
}

} // namespace skin
