#pragma once

#include "skin/data/tsmenusupport.h"
#include "skin/style/skinpainter.h"

#include <QPointer>
#include <QProxyStyle>

#include <memory>
#include <utility>
#include <vector>

namespace skin {

// The look of skinned widgets: Fusion underneath, and for each element the
// skin knows a handler from a dispatch table that draws it from the skin's
// sections. Elements without a handler, or whose handler declines, are
// Fusion's, drawn with the window's skin palette.
class SkinStyle : public QProxyStyle {
    Q_OBJECT
public:
    SkinStyle(std::shared_ptr<const SkinPainter> skin, const TsMenuSupport &menuSupport);

    const SkinPainter &Skin() const { return *skin_; }
    std::shared_ptr<const SkinPainter> Painter() const { return skin_; }
    const TsMenuSupport &MenuSupport() const { return menuSupport_; }
    // The section a widget's window is drawn with ("FORM", "DIALOG"), as the
    // window's skinning set it.
    QString WindowSectionOf(const QWidget *widget) const;
    void SetWindowSection(const QWidget *window, const QString &section);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &pos,
                                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

private:
    std::shared_ptr<const SkinPainter> skin_;
    TsMenuSupport menuSupport_;
    std::vector<std::pair<QPointer<const QWidget>, QString>> windowSections_;
};

// Signatures of the handlers in the dispatch tables; a handler returns false
// to leave the element to Fusion.
using DrawHandler = bool (*)(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *);
using ComplexHandler = bool (*)(const SkinStyle &, const QStyleOptionComplex *, QPainter *, const QWidget *);
using SizeHandler = std::optional<QSize> (*)(const SkinStyle &, const QStyleOption *, const QSize &, const QWidget *);

} // namespace skin
