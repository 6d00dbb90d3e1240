#pragma once

#include "skinchooser.h"
#include "tsmenusupport.h"
#include "tsstoredskin.h"
#include "tsthirdpartylists.h"

#include <QObject>

#include <memory>

namespace skin {

// The application's skin settings and the skin they choose; paints nothing.
// The window definition assigns the settings between BeginLoading() and
// EndLoading(): assigning SkinName chooses and reads the skin at once
// (InternalSkins and SkinDirectory are assigned before it), and the skin is
// announced by ActiveSkinChanged() when loading ends. Outside loading every
// change of SkinName or Active takes effect and is announced at once.
class TsSkinManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE setActive NOTIFY ActiveChanged)
    Q_PROPERTY(QString SkinDirectory READ SkinDirectory WRITE setSkinDirectory)
    Q_PROPERTY(QString SkinName READ SkinName WRITE setSkinName NOTIFY SkinNameChanged)
    Q_PROPERTY(QString SkinInfo READ SkinInfo WRITE setSkinInfo NOTIFY ActiveSkinChanged)
    Q_PROPERTY(bool SkinnedPopups READ SkinnedPopups WRITE setSkinnedPopups)
    Q_PROPERTY(int HueOffset READ HueOffset WRITE setHueOffset)
    Q_PROPERTY(int Saturation READ Saturation WRITE setSaturation)
    Q_PROPERTY(SkinningRuleSet SkinningRules READ SkinningRules WRITE setSkinningRules)
    Q_PROPERTY(bool IsDefault READ IsDefault CONSTANT)

public:
    enum SkinningRule {
        srStdForms = 0x1,   // standard forms take the skin
        srStdDialogs = 0x2, // so do standard dialog and message boxes
        srThirdParty = 0x4, // and the controls named in the ThirdParty lists
    };
    Q_DECLARE_FLAGS(SkinningRuleSet, SkinningRule)
    Q_FLAG(SkinningRuleSet)

    static inline const QString NoSkinInfo = QStringLiteral("N/A");

    explicit TsSkinManager(QObject *parent = nullptr);
    ~TsSkinManager() override; // switches the skin off first

    // The first manager created; every skin-aware control without a manager
    // of its own uses it.
    static TsSkinManager *DefaultManager();
    bool IsDefault() const { return DefaultManager() == this; }

    void BeginLoading();
    void EndLoading(); // empty IcoLineSkin and ThirdParty lists take defaults
    bool IsLoading() const { return loading_; }

    bool Active() const { return active_; }
    void setActive(bool active);
    QString SkinDirectory() const { return skinDirectory_; }
    void setSkinDirectory(const QString &folder) { skinDirectory_ = folder; }
    QString SkinName() const { return skinName_; }
    void setSkinName(const QString &name);
    QList<TsStoredSkin> InternalSkins() const { return internalSkins_; }
    void SetInternalSkins(const QList<TsStoredSkin> &skins) { internalSkins_ = skins; }

    // Version of the active skin ("6.14") or "N/A". Assigning it does nothing.
    QString SkinInfo() const;
    void setSkinInfo(const QString &) {}

    TsMenuSupport MenuSupport() const { return menuSupport_; }
    void SetMenuSupport(const TsMenuSupport &menuSupport) { menuSupport_ = menuSupport; }
    bool SkinnedPopups() const { return skinnedPopups_; }
    void setSkinnedPopups(bool skinned) { skinnedPopups_ = skinned; }
    SkinningRuleSet SkinningRules() const { return skinningRules_; }
    void setSkinningRules(SkinningRuleSet rules) { skinningRules_ = rules; }
    int HueOffset() const { return hueOffset_; }
    void setHueOffset(int offset) { hueOffset_ = offset; }
    int Saturation() const { return saturation_; }
    void setSaturation(int saturation) { saturation_ = saturation; }

    const TsThirdPartyLists &ThirdParty() const { return thirdParty_; }
    void SetThirdParty(const TsThirdPartyLists &lists) { thirdParty_ = lists; }
    void SetThirdPartyList(TsThirdPartyLists::Kind kind, const QString &text) { thirdParty_.SetList(kind, text); }
    bool IsThirdPartyClass(TsThirdPartyLists::Kind kind, QStringView className) const
    {
        return thirdParty_.Contains(kind, className);
    }

    // The skin in use, or null while the standard look is in force.
    std::shared_ptr<const SkinModel> Skin() const { return skin_; }
    SkinOrigin Origin() const { return origin_; }
    QString SkinSource() const { return source_; }
    // Damaged skins passed over by the last choice; never shown to the user.
    QStringList PassedOver() const { return passedOver_; }
    bool IsSwitchingOff() const { return switchingOff_; }

signals:
    void ActiveChanged(bool active);
    void SkinNameChanged(const QString &name);
    // The skin in use changed; Skin() may now be null.
    void ActiveSkinChanged();
    // The manager is being destroyed: windows drop the skin, the watch ends.
    void SwitchingOff();

private:
    void Choose();
    void AnnounceSkinChange();

    bool loading_ = false;
    bool skinChangePending_ = false;
    bool switchingOff_ = false;

    bool active_ = true;
    QString skinDirectory_;
    QString skinName_;
    QList<TsStoredSkin> internalSkins_;
    TsMenuSupport menuSupport_;
    bool skinnedPopups_ = true;
    SkinningRuleSet skinningRules_ = SkinningRuleSet(srStdForms | srStdDialogs | srThirdParty);
    int hueOffset_ = 0;
    int saturation_ = 0;
    TsThirdPartyLists thirdParty_;

    std::shared_ptr<const SkinModel> skin_;
    SkinOrigin origin_ = SkinOrigin::None;
    QString source_;
    QStringList passedOver_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TsSkinManager::SkinningRuleSet)

} // namespace skin
