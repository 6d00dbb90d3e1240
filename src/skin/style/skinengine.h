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
    static SkinEngine *Attach(TsSkinManager *manager);
    static SkinEngine *Of(const TsSkinManager *manager);

    SkinStyle *Style() const { return style_; }
    bool IsSkinned(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SkinEngine(TsSkinManager *manager);

    void Follow();
    void SwitchOff();
    void ConsiderWindow(QWidget *window);
    void ConsiderChild(QWidget *child);
    const SkinnedWindow *RecordOf(const QWidget *window) const;
    static void RepaintSkinAwareControls();

    QPointer<TsSkinManager> manager_;
    std::shared_ptr<const SkinModel> model_;
    std::shared_ptr<const SkinPainter> painter_;
    SkinStyle *style_ = nullptr;
    std::optional<WindowSkinning> skinning_;
    std::vector<SkinnedWindow> windows_;
    std::vector<QPointer<QWidget>> decided_; // each window is looked at once, skinned or not
};

} // namespace skin
