/*
 * Routes each drawing, measuring and hit-testing request of a skinned widget either to a skin
 * handler or to Fusion. The draw and size overrides look the element up in a fixed table and fall
 * through to QProxyStyle when there is no handler or it declines. Title bars go another way: their
 * part rectangles come from the frame code, and hit testing uses those same rectangles. The only
 * state that changes after construction is the list that ties windows to their sections, which
 * SetWindowSection writes and WindowSectionOf reads.
 */
#include "skin/style/skinstyle.h"

#include "skin/style/buttonpainting.h"
#include "skin/style/framepainting.h"
#include "skin/style/menupainting.h"

#include <QStyleFactory>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include <map>

namespace skin {
namespace {

// Returning true counts as drawn, so the element stays unpainted and Fusion does not get its turn.
// Taking such an entry out of a table would bring Fusion's drawing back.
bool DrawNothing(const SkinStyle &, const QStyleOption *, QPainter *, const QWidget *) { return true; }

const std::map<QStyle::PrimitiveElement, DrawHandler> &PrimitiveHandlers()
{
    // Built once, on the first call, and shared by all SkinStyle objects; handlers get the style
    // as an argument and so need no state of their own here.
    static const std::map<QStyle::PrimitiveElement, DrawHandler> table{
        {QStyle::PE_Widget, &frames::DrawWidgetBackground},
        {QStyle::PE_FrameWindow, &frames::DrawFrameWindow},
        {QStyle::PE_PanelMenuBar, &DrawNothing},
        {QStyle::PE_PanelMenu, &menus::DrawMenuPanel},
        {QStyle::PE_FrameMenu, &DrawNothing},
        {QStyle::PE_PanelButtonCommand, &buttons::DrawPushButtonPanel},
    };
    return table;
}

const std::map<QStyle::ControlElement, DrawHandler> &ControlHandlers()
{
    // CE_MenuEmptyArea draws nothing, which leaves what DrawMenuPanel has painted under it
    // visible.
    static const std::map<QStyle::ControlElement, DrawHandler> table{
        {QStyle::CE_MenuBarEmptyArea, &menus::DrawBarEmptyArea},
        {QStyle::CE_MenuBarItem, &menus::DrawBarItem},
        {QStyle::CE_MenuItem, &menus::DrawMenuItem},
        {QStyle::CE_MenuEmptyArea, &DrawNothing},
        {QStyle::CE_PushButtonLabel, &buttons::DrawPushButtonLabel},
    };
    return table;
}

const std::map<QStyle::ComplexControl, ComplexHandler> &ComplexHandlers()
{
    static const std::map<QStyle::ComplexControl, ComplexHandler> table{
        {QStyle::CC_TitleBar, &frames::DrawTitleBar},
        {QStyle::CC_ToolButton, &buttons::DrawToolButton},
    };
    return table;
}

const std::map<QStyle::ContentsType, SizeHandler> &SizeHandlers()
{
    // These handlers return an optional size instead of a bool; an empty one plays the part of
    // false.
    static const std::map<QStyle::ContentsType, SizeHandler> table{
        {QStyle::CT_MenuBarItem, &menus::BarItemSize},
        {QStyle::CT_MenuItem, &menus::MenuItemSize},
    };
    return table;
}

template <class Table, class Key>
auto HandlerFor(const Table &table, Key key) -> typename Table::mapped_type
{
    const auto found = table.find(key);
    // Null for an element that is not in the table; callers test it before calling.
    return found == table.end() ? nullptr : found->second;
}

} // namespace

// The proxy owns the Fusion style made here, so each SkinStyle has its own instance.
SkinStyle::SkinStyle(std::shared_ptr<const SkinPainter> skin, const TsMenuSupport &menuSupport)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), skin_(std::move(skin)), menuSupport_(menuSupport)
{
    setObjectName(QStringLiteral("skin"));
}

// Looks up the top-level window, so any control inside it gets the window's section. A null widget
// or a window with no entry gets "FORM".
QString SkinStyle::WindowSectionOf(const QWidget *widget) const
{
    const QWidget *window = widget ? widget->window() : nullptr;
    for (const auto &[skinned, section] : windowSections_) {
        // Without the test for null, a null window would match the entry of a deleted one, whose
        // pointer has also become null.
        if (window && skinned == window)
            return section;
    }
    return QStringLiteral("FORM");
}

void SkinStyle::SetWindowSection(const QWidget *window, const QString &section)
{
    // Windows gone meanwhile leave null entries; drop them with the old one.
    std::erase_if(windowSections_, [window](const auto &entry) { return !entry.first || entry.first == window; });
    // An empty section therefore only removes the entry. As the old entry is always dropped first,
    // a window has at most one.
    if (!section.isEmpty())
        windowSections_.emplace_back(window, section);
}

void SkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    // The handler runs only if one was found; its false result leads to the Fusion call below, as
    // a missing handler does.
    if (DrawHandler handler = HandlerFor(PrimitiveHandlers(), element);
        handler && handler(*this, option, painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void SkinStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (DrawHandler handler = HandlerFor(ControlHandlers(), element);
        handler && handler(*this, option, painter, widget))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

void SkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (ComplexHandler handler = HandlerFor(ComplexHandlers(), control);
        handler && handler(*this, option, painter, widget))
        return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect SkinStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                const QWidget *widget) const
{
    if (control == CC_TitleBar) {
        // An option of another type fails the cast and gets Fusion's layout.
        if (const auto *title = qstyleoption_cast<const QStyleOptionTitleBar *>(option))
            return frames::TitleBarRect(*this, title, subControl);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl SkinStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                    const QPoint &pos, const QWidget *widget) const
{
    if (control == CC_TitleBar) {
        // The first part that contains the point wins, so the buttons and the icon come before the
        // label, which would otherwise take clicks where they overlap. Parts not listed in the
        // option's subControls are ignored.
        for (SubControl part : {SC_TitleBarCloseButton, SC_TitleBarMaxButton, SC_TitleBarNormalButton,
                                SC_TitleBarMinButton, SC_TitleBarSysMenu, SC_TitleBarLabel}) {
            if ((option->subControls & part) && subControlRect(control, option, part, widget).contains(pos))
                return part;
        }
        // Fusion is not asked about a miss, since its title bar is laid out differently from the
        // rectangles tested here.
        return SC_None;
    }
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

int SkinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuBarPanelWidth:
    case PM_MenuBarVMargin:
    case PM_MenuBarHMargin:
    case PM_MenuBarItemSpacing:
    case PM_MenuHMargin:
    case PM_MenuVMargin: return 0;
    case PM_MenuPanelWidth: return menus::PanelWidth(*this);
    case PM_ToolBarExtensionExtent:
        // Toolbars ask for the same metric and keep Fusion's width.
        if (widget && widget->inherits("QMenuBar"))
            return menus::BarExtensionWidth;
        return QProxyStyle::pixelMetric(metric, option, widget);
    case PM_TitleBarHeight:
        // The skin's HEIGHT wins when it is set: a value of 26 gives 26 whatever Fusion says, and
        // Fusion's height is used only without one.
        return skin_->IntValue(u"FORMTITLE", u"HEIGHT", QProxyStyle::pixelMetric(metric, option, widget));
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize SkinStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                  const QWidget *widget) const
{
    if (SizeHandler handler = HandlerFor(SizeHandlers(), type)) {
        // Compared with the draw handlers, the choice is made twice: no handler, or a handler with
        // no result, both end in Fusion's size.
        if (const std::optional<QSize> result = handler(*this, option, size, widget))
            return *result;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int SkinStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_Menu_Mask:
        // Without an option the size passed on is the invalid QSize(), -1 by -1.
        if (const std::optional<QRegion> mask = menus::MenuMask(*this, option ? option->rect.size() : QSize())) {
            // The result 1 says that a mask exists; the region itself reaches the caller only if
            // it passed a QStyleHintReturnMask.
            if (auto *data = qstyleoption_cast<QStyleHintReturnMask *>(returnData))
                data->region = *mask;
            return 1;
        }
        return 0;
    // Zero keeps the contents of a main window directly under its menu bar.
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons: // the skin's buttons carry words only
        return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace skin
