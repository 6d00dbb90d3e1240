#include "tsskinmanager.h"

namespace skin {

namespace {

TsSkinManager *s_defaultManager = nullptr;

} // namespace

TsSkinManager::TsSkinManager(QObject *parent) : QObject(parent)
{
    if (!s_defaultManager)
        s_defaultManager = this;
}

TsSkinManager::~TsSkinManager()
{
    m_switchingOff = true;
    emit switchingOff();
    if (m_active || m_skin) {
        m_active = false;
        m_skin.reset();
        emit activeChanged(false);
        emit activeSkinChanged();
    }
    if (s_defaultManager == this)
        s_defaultManager = nullptr;
}

TsSkinManager *TsSkinManager::defaultManager() { return s_defaultManager; }

void TsSkinManager::beginLoading() { m_loading = true; }

void TsSkinManager::endLoading()
{
    if (!m_loading)
        return;
    m_loading = false;
    if (m_menuSupport.IcoLineSkin.isEmpty())
        m_menuSupport.IcoLineSkin = TsMenuSupport::DefaultIcoLineSkin;
    m_thirdParty.fillEmptyWithDefaults();
    if (m_active && !m_skin)
        choose();
    if (m_skinChangePending)
        announceSkinChange();
}

void TsSkinManager::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        const bool hadSkin = m_skin != nullptr;
        m_skin.reset();
        m_origin = skin::SkinOrigin::None;
        m_source.clear();
        emit activeChanged(false);
        if (hadSkin)
            announceSkinChange();
        return;
    }
    emit activeChanged(true);
    if (!m_loading)
        choose();
}

void TsSkinManager::setSkinName(const QString &name)
{
    if (name != m_skinName) {
        m_skinName = name;
        emit skinNameChanged(m_skinName);
    }
    if (m_active)
        choose();
}

QString TsSkinManager::skinInfo() const
{
    if (!m_skin || m_skin->version().isEmpty())
        return NoSkinInfo;
    return m_skin->version();
}

void TsSkinManager::choose()
{
    skin::SkinChoice choice = skin::chooseSkin(m_skinDirectory, m_skinName, m_internalSkins);
    m_passedOver = choice.passedOver;
    m_origin = choice.origin;
    m_source = choice.source;
    const bool changed = choice.model != m_skin;
    m_skin = std::move(choice.model);
    if (choice.skinName != m_skinName) {
        m_skinName = choice.skinName;
        emit skinNameChanged(m_skinName);
    }
    if (!m_skin && m_active) {
        m_active = false;
        emit activeChanged(false);
    }
    if (changed)
        announceSkinChange();
}

void TsSkinManager::announceSkinChange()
{
    if (m_loading) {
        m_skinChangePending = true;
        return;
    }
    m_skinChangePending = false;
    emit activeSkinChanged();
}

} // namespace skin
