#pragma once

#include "skin/style/windowskinning.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace skin {

class TsSkinManager;

class SkinModel;
class SkinPainter;
class SkinStyle;

// Paints with a manager's skin: while the manager is the default one and has
// a skin, every window takes it the first time it is shown or polished
// (before it is mapped), later controls when they are polished, and the
// skin-aware controls repaint. When the skin goes, or the manager switches
// itself off, the windows that remain get their standard look back.
class SkinEngine : public QObject {
    Q_OBJECT
public:
    // The manager's engine, made on first use; it lives as long as the manager.
    static SkinEngine *attach(TsSkinManager *manager);
    static SkinEngine *of(const TsSkinManager *manager);

    SkinStyle *style() const { return m_style; }
    bool isSkinned(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SkinEngine(TsSkinManager *manager);

    void follow();
    void switchOff();
    void considerWindow(QWidget *window);
    void considerChild(QWidget *child);
    const SkinnedWindow *recordOf(const QWidget *window) const;
    static void repaintSkinAwareControls();

    QPointer<TsSkinManager> m_manager;
    std::shared_ptr<const SkinModel> m_model;
    std::shared_ptr<const SkinPainter> m_painter;
    SkinStyle *m_style = nullptr;
    std::optional<WindowSkinning> m_skinning;
    std::vector<SkinnedWindow> m_windows;
    std::vector<QPointer<QWidget>> m_decided; // each window is looked at once, skinned or not
};

} // namespace skin
