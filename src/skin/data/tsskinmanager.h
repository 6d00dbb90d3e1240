#pragma once

#include "skinchooser.h"
#include "tsmenusupport.h"
#include "tsstoredskin.h"
#include "tsthirdpartylists.h"

#include <QObject>

#include <memory>

namespace skin {

// The application's skin settings and the skin they choose; paints nothing.
// The window definition assigns the settings between beginLoading() and
// endLoading(): assigning SkinName chooses and reads the skin at once
// (InternalSkins and SkinDirectory are assigned before it), and the skin is
// announced by activeSkinChanged() when loading ends. Outside loading every
// change of SkinName or Active takes effect and is announced at once.
class TsSkinManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString SkinDirectory READ skinDirectory WRITE setSkinDirectory)
    Q_PROPERTY(QString SkinName READ skinName WRITE setSkinName NOTIFY skinNameChanged)
    Q_PROPERTY(QString SkinInfo READ skinInfo WRITE setSkinInfo NOTIFY activeSkinChanged)
    Q_PROPERTY(bool SkinnedPopups READ skinnedPopups WRITE setSkinnedPopups)
    Q_PROPERTY(int HueOffset READ hueOffset WRITE setHueOffset)
    Q_PROPERTY(int Saturation READ saturation WRITE setSaturation)
    Q_PROPERTY(SkinningRules SkinningRules READ skinningRules WRITE setSkinningRules)
    Q_PROPERTY(bool IsDefault READ isDefault CONSTANT)

public:
    enum SkinningRule {
        srStdForms = 0x1,   // standard forms take the skin
        srStdDialogs = 0x2, // so do standard dialog and message boxes
        srThirdParty = 0x4, // and the controls named in the ThirdParty lists
    };
    Q_DECLARE_FLAGS(SkinningRules, SkinningRule)
    Q_FLAG(SkinningRules)

    static inline const QString NoSkinInfo = QStringLiteral("N/A");

    explicit TsSkinManager(QObject *parent = nullptr);
    ~TsSkinManager() override; // switches the skin off first

    // The first manager created; every skin-aware control without a manager
    // of its own uses it.
    static TsSkinManager *defaultManager();
    bool isDefault() const { return defaultManager() == this; }

    void beginLoading();
    void endLoading(); // empty IcoLineSkin and ThirdParty lists take defaults
    bool isLoading() const { return m_loading; }

    bool active() const { return m_active; }
    void setActive(bool active);
    QString skinDirectory() const { return m_skinDirectory; }
    void setSkinDirectory(const QString &folder) { m_skinDirectory = folder; }
    QString skinName() const { return m_skinName; }
    void setSkinName(const QString &name);
    QList<TsStoredSkin> internalSkins() const { return m_internalSkins; }
    void setInternalSkins(const QList<TsStoredSkin> &skins) { m_internalSkins = skins; }

    // Version of the active skin ("6.14") or "N/A". Assigning it does nothing.
    QString skinInfo() const;
    void setSkinInfo(const QString &) {}

    TsMenuSupport menuSupport() const { return m_menuSupport; }
    void setMenuSupport(const TsMenuSupport &menuSupport) { m_menuSupport = menuSupport; }
    bool skinnedPopups() const { return m_skinnedPopups; }
    void setSkinnedPopups(bool skinned) { m_skinnedPopups = skinned; }
    SkinningRules skinningRules() const { return m_skinningRules; }
    void setSkinningRules(SkinningRules rules) { m_skinningRules = rules; }
    int hueOffset() const { return m_hueOffset; }
    void setHueOffset(int offset) { m_hueOffset = offset; }
    int saturation() const { return m_saturation; }
    void setSaturation(int saturation) { m_saturation = saturation; }

    const TsThirdPartyLists &thirdParty() const { return m_thirdParty; }
    void setThirdParty(const TsThirdPartyLists &lists) { m_thirdParty = lists; }
    void setThirdPartyList(TsThirdPartyLists::Kind kind, const QString &text) { m_thirdParty.setList(kind, text); }
    bool isThirdPartyClass(TsThirdPartyLists::Kind kind, QStringView className) const
    {
        return m_thirdParty.contains(kind, className);
    }

    // The skin in use, or null while the standard look is in force.
    std::shared_ptr<const SkinModel> skin() const { return m_skin; }
    SkinOrigin skinOrigin() const { return m_origin; }
    QString skinSource() const { return m_source; }
    // Damaged skins passed over by the last choice; never shown to the user.
    QStringList passedOver() const { return m_passedOver; }
    bool isSwitchingOff() const { return m_switchingOff; }

signals:
    void activeChanged(bool active);
    void skinNameChanged(const QString &name);
    // The skin in use changed; skin() may now be null.
    void activeSkinChanged();
    // The manager is being destroyed: windows drop the skin, the watch ends.
    void switchingOff();

private:
    void choose();
    void announceSkinChange();

    bool m_loading = false;
    bool m_skinChangePending = false;
    bool m_switchingOff = false;

    bool m_active = true;
    QString m_skinDirectory;
    QString m_skinName;
    QList<TsStoredSkin> m_internalSkins;
    TsMenuSupport m_menuSupport;
    bool m_skinnedPopups = true;
    SkinningRules m_skinningRules = SkinningRules(srStdForms | srStdDialogs | srThirdParty);
    int m_hueOffset = 0;
    int m_saturation = 0;
    TsThirdPartyLists m_thirdParty;

    std::shared_ptr<const SkinModel> m_skin;
    SkinOrigin m_origin = SkinOrigin::None;
    QString m_source;
    QStringList m_passedOver;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TsSkinManager::SkinningRules)

} // namespace skin
