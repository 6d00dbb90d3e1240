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

SkinEngine *SkinEngine::attach(TsSkinManager *manager)
{
    if (!manager)
        return nullptr;
    if (SkinEngine *engine = of(manager))
        return engine;
    return new SkinEngine(manager);
}

SkinEngine *SkinEngine::of(const TsSkinManager *manager)
{
    return manager ? manager->findChild<SkinEngine *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

SkinEngine::SkinEngine(TsSkinManager *manager) : QObject(manager), m_manager(manager)
{
    connect(manager, &TsSkinManager::activeSkinChanged, this, &SkinEngine::follow);
    connect(manager, &TsSkinManager::switchingOff, this, &SkinEngine::switchOff);
    follow();
}

bool SkinEngine::isSkinned(const QWidget *window) const { return recordOf(window) != nullptr; }

const SkinnedWindow *SkinEngine::recordOf(const QWidget *window) const
{
    for (const SkinnedWindow &record : m_windows) {
        if (record.window == window)
            return &record;
    }
    return nullptr;
}

void SkinEngine::follow()
{
    const std::shared_ptr<const SkinModel> model =
        m_manager && !m_manager->isSwitchingOff() && m_manager->isDefault() ? m_manager->skin() : nullptr;
    if (model == m_model)
        return;
    switchOff();
    if (!model)
        return;
    m_model = model;
    // One painter per skin, given with the style to every window and control that takes it.
    m_painter = std::make_shared<const SkinPainter>(model);
    m_style = new SkinStyle(m_painter, m_manager->menuSupport());
    m_style->setParent(this);
    m_skinning.emplace(m_style, m_painter, *m_manager);
    qApp->installEventFilter(this);
    // Windows already on the screen take the skin now.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            considerWindow(window);
    }
    repaintSkinAwareControls();
}

void SkinEngine::switchOff()
{
    if (!m_model)
        return;
    qApp->removeEventFilter(this);
    for (const SkinnedWindow &record : m_windows)
        m_skinning->remove(record);
    m_windows.clear();
    m_decided.clear();
    m_skinning.reset();
    delete m_style;
    m_style = nullptr;
    m_painter.reset();
    m_model.reset();
    repaintSkinAwareControls();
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
                considerChild(widget);
        } else if (type == QEvent::Show || qobject_cast<QDialog *>(widget) || qobject_cast<QMenu *>(widget)) {
            considerWindow(widget);
        }
    }
    return false;
}

void SkinEngine::considerWindow(QWidget *window)
{
    if (!m_skinning || std::find(m_decided.begin(), m_decided.end(), window) != m_decided.end())
        return;
    const bool ownerSkinned = m_skinning->carriesSkin(window->parentWidget());
    const rules::WindowRule rule = rules::windowRule(window, *m_manager, ownerSkinned);
    // A menu whose owner is not skinned yet may still be reached through it.
    if (rule.kind == rules::WindowKind::None && qobject_cast<QMenu *>(window))
        return;
    std::erase_if(m_decided, [](const QPointer<QWidget> &seen) { return !seen; });
    m_decided.push_back(window);
    if (rule.kind == rules::WindowKind::None)
        return;
    std::erase_if(m_windows, [](const SkinnedWindow &record) { return !record.window; });
    m_windows.push_back(m_skinning->apply(window, rule, [this](QWidget *child) { considerWindow(child); }));
}

void SkinEngine::considerChild(QWidget *child)
{
    QWidget *parent = child->parentWidget();
    if (!m_skinning->carriesSkin(parent) || m_skinning->carriesSkin(child))
        return;
    if (const SkinnedWindow *record = recordOf(child->window()))
        m_skinning->adoptChild(child, record->rule.kind, [this](QWidget *window) { considerWindow(window); });
}

void SkinEngine::repaintSkinAwareControls()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (skinSectionOwner(widget))
            widget->update();
    }
}

} // namespace skin
