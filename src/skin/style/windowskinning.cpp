/*
 * Dresses a window and its child widgets in the skin and undoes it again. Apply saves the window's
 * state in a SkinnedWindow, walks the tree through AdoptChild, then sets the palette and, for
 * framed windows, the frame and its margins; Remove takes that record and works back through
 * DropStyles. No list of touched children is kept: a widget whose own style is style_ counts as
 * skinned, and the guard property marks those given a fixed palette. Both directions measure the
 * client area first and correct the window's size afterwards.
 */
#include "skin/style/windowskinning.h"

#include "skin/style/skinpalette.h"
#include "skin/style/skinstyle.h"
#include "skin/style/windowframe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QWindow>

namespace skin {
namespace {

const char *const PaletteGuard = "skinPaletteGuard";

// The part of a window its contents live in: a main window's central
// widget, else the contents rectangle. Laid out first, even while hidden.
QSize ClientSize(QWidget *window)
{
    // A layout still pending would leave the sizes from before the last margin or style change.
    if (QLayout *layout = window->layout())
        layout->activate();
    if (const auto *main = qobject_cast<QMainWindow *>(window); main && main->centralWidget())
        return main->centralWidget()->size();
    // contentsRect leaves out the contents margins, so the frame's border and title are not
    // counted.
    return window->contentsRect().size();
}

// The client area's loss or gain is put onto the outer size. With a client of 400x300 before and
// new margins of 4 at the sides and bottom and 24 at the top, the client shrinks to 392x272, so
// the window grows by 8x28 to 408x328.
void KeepClientSize(QWidget *window, QSize before)
{
    const QSize after = ClientSize(window);
    if (after != before)
        window->resize(window->size() + (before - after));
}

// Changes the flags without re-creating the native window, which may exist
// already and must not be shown with its old frame first.
void SetFlagsQuietly(QWidget *window, Qt::WindowFlags flags)
{
    // This changes only the flags the widget holds, so an existing native window has to be told
    // separately.
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

// A palette that sets every role, so that none is taken from the parent.
QPalette EveryRoleOf(const QPalette &palette)
{
    // setBrush marks each role as explicitly set; a plain copy would carry over the source's
    // marks, and unmarked roles would still come from the parent.
    QPalette own;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            own.setBrush(g, r, palette.brush(g, r));
        }
    }
    return own;
}

// SP_CustomBase means that no standard picture fits, as for the NoButton a box reports for its
// custom buttons; the caller then leaves the icon alone.
QStyle::StandardPixmap PixmapOf(QDialogButtonBox::StandardButton button)
{
    switch (button) {
    case QDialogButtonBox::Ok: return QStyle::SP_DialogOkButton;
    case QDialogButtonBox::Cancel: return QStyle::SP_DialogCancelButton;
    case QDialogButtonBox::Yes:
    case QDialogButtonBox::YesToAll: return QStyle::SP_DialogYesButton;
    case QDialogButtonBox::No:
    case QDialogButtonBox::NoToAll: return QStyle::SP_DialogNoButton;
    case QDialogButtonBox::Apply: return QStyle::SP_DialogApplyButton;
    case QDialogButtonBox::Close: return QStyle::SP_DialogCloseButton;
    case QDialogButtonBox::Reset: return QStyle::SP_DialogResetButton;
    case QDialogButtonBox::Help: return QStyle::SP_DialogHelpButton;
    case QDialogButtonBox::Save: return QStyle::SP_DialogSaveButton;
    case QDialogButtonBox::Discard: return QStyle::SP_DialogDiscardButton;
    case QDialogButtonBox::Open: return QStyle::SP_DialogOpenButton;
    case QDialogButtonBox::Abort:
    case QDialogButtonBox::Ignore:
    case QDialogButtonBox::Retry: return QStyle::SP_DialogCancelButton;
    default: return QStyle::SP_CustomBase;
    }
}

// The icons a dialog took from the style it was made with: the box's own
// and those of its standard buttons, fetched again from the current one.
void RefreshDialogIcons(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window); box && box->icon() != QMessageBox::NoIcon)
        box->setIcon(box->icon());
    for (QDialogButtonBox *buttons : window->findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *button : buttons->buttons()) {
            const QStyle::StandardPixmap pixmap = PixmapOf(buttons->standardButton(button));
            if (pixmap == QStyle::SP_CustomBase)
                continue;
            QStyle *style = button->style();
            const bool withIcons = style->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, button);
            // Where the current style wants no icons, the empty one clears the picture left by the
            // previous style.
            button->setIcon(withIcons ? style->standardIcon(pixmap, nullptr, button) : QIcon());
        }
    }
}

QList<QWidget *> ChildWidgets(const QWidget *widget)
{
    return widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

WindowSkinning::WindowSkinning(SkinStyle *style, std::shared_ptr<const SkinPainter> skin, const TsSkinManager &manager)
    : style_(style), skin_(std::move(skin)), manager_(manager)
{
}

bool WindowSkinning::CarriesSkin(const QWidget *widget) const
{
    // The attribute is needed because style() falls back to the application's style for a widget
    // that has none of its own.
    return widget && widget->testAttribute(Qt::WA_SetStyle) && widget->style() == style_;
}

void WindowSkinning::TakeStyle(QWidget *widget) const
{
    // A widget with its own style keeps it, and DropStyles passes over it later unless that style
    // is style_.
    if (!widget->testAttribute(Qt::WA_SetStyle))
        widget->setStyle(style_);
}

void WindowSkinning::AdoptChild(QWidget *child, rules::WindowKind kind,
                                const std::function<void(QWidget *)> &childWindow) const
{
    if (child->isWindow()) {
        childWindow(child);
        return;
    }
    // The walk ends at such a child, so its descendants are not touched either.
    if (!rules::ChildTakesSkin(child, kind, manager_)) {
        // It keeps its own drawing, in the standard colours.
        if (!child->testAttribute(Qt::WA_SetPalette)) {
            // Only a child without a palette of its own is changed and marked, so removal does not
            // reset one set elsewhere.
            child->setPalette(EveryRoleOf(QApplication::palette(child)));
            child->setProperty(PaletteGuard, true);
        }
        return;
    }
    // Setting a style does not reach a widget's children, hence the walk down.
    TakeStyle(child);
    for (QWidget *grandChild : ChildWidgets(child))
        AdoptChild(grandChild, kind, childWindow);
}

SkinnedWindow WindowSkinning::Apply(QWidget *window, const rules::WindowRule &rule,
                                    const std::function<void(QWidget *)> &childWindow) const
{
    // The record must be filled before the first change below. Its palette counts only with
    // hadOwnPalette, since palette() also returns inherited colours.
    SkinnedWindow record;
    record.window = window;
    record.type = window->metaObject();
    record.rule = rule;
    record.hadOwnPalette = window->testAttribute(Qt::WA_SetPalette);
    record.palette = window->palette();
    record.hadStyledBackground = window->testAttribute(Qt::WA_StyledBackground);
    record.flags = window->windowFlags();
    record.margins = window->contentsMargins();

    // Measured before the style goes on, since that alone can shift the layout of an unframed
    // window.
    const QSize client = ClientSize(window);
    TakeStyle(window);
    for (QWidget *child : ChildWidgets(window))
        AdoptChild(child, rule.kind, childWindow);
    style_->SetWindowSection(window, rule.section);
    window->setPalette(WindowPalette(*skin_, rule.section));

    if (rule.framed) {
        SetFlagsQuietly(window, record.flags | Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_StyledBackground);
        auto *frame = new WindowFrame(window, skin_, rule.section, record.flags);
        window->setContentsMargins(frame->Margins());
    }
    KeepClientSize(window, client);

    RefreshDialogIcons(window);
    window->update();
    return record;
}

void WindowSkinning::DropStyles(QWidget *widget) const
{
    if (CarriesSkin(widget))
        widget->setStyle(nullptr);
    // AdoptChild went no deeper than a guarded widget, so this walk stops there too. The empty
    // palette drops the fixed colours and lets it inherit again.
    if (widget->property(PaletteGuard).toBool()) {
        widget->setProperty(PaletteGuard, QVariant());
        widget->setPalette(QPalette());
        return;
    }
    for (QWidget *child : ChildWidgets(widget)) {
        if (!child->isWindow())
            DropStyles(child);
    }
}

void WindowSkinning::Remove(const SkinnedWindow &record) const
{
    QWidget *window = record.window;
    // Gone, or in its base destructors: nothing is left to give back.
    if (!window || window->metaObject() != record.type)
        return;
    // Taken with the frame still on, so a resize made while skinned is kept.
    const QSize client = ClientSize(window);
    delete WindowFrame::Of(window);
    if (record.rule.framed) {
        window->setContentsMargins(record.margins);
        window->setAttribute(Qt::WA_StyledBackground, record.hadStyledBackground);
        SetFlagsQuietly(window, record.flags);
    }
    DropStyles(window);
    style_->SetWindowSection(window, QString());
    // Without an earlier palette of its own the window gets an empty one, which makes it inherit
    // its colours again.
    window->setPalette(record.hadOwnPalette ? record.palette : QPalette());
    KeepClientSize(window, client);
    RefreshDialogIcons(window);
    window->update();
}

} // namespace skin
