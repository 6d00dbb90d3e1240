/*
 * Gives a window its own drawn frame by filtering the window's events: it sets margins and shape,
 * keeps the state of the title buttons and moves or resizes the window. A press on the title or an
 * edge is held as pending until the pointer has gone the drag distance; then the window system is
 * asked to run the drag, and if it refuses, each mouse move sets the geometry from the press point
 * and the start geometry. A keyboard drag uses the same fields with both input devices grabbed.
 * Maximise, full screen and restore share one saved normal geometry, which must be taken before
 * the state changes.
 */
#include "skin/style/windowframe.h"

#include "skin/style/systemmenu.h"
#include "windowing/nativewindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace skin {
namespace {

constexpr QStringView TitleSection = u"FORMTITLE";
// Used when the skin gives no positive HEIGHT and its title piece is a built-in one, whose picture
// size is then not taken as the height.
constexpr int DefaultTitleHeight = 24;
constexpr int CornerGrip = 12; // corners resize both ways this far along the edges
constexpr int ButtonWatchMs = 20;
constexpr int KeyStep = 8; // pixels per arrow key in a keyboard move
// How long a window manager may take to answer a minimise, or to take the
// keys for a keyboard move, before the program takes it as ignored.
constexpr int MinimizeAnswerMs = 400;
constexpr int KeyboardAnswerMs = 200;
constexpr const char *MaximizedState = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char *FullScreenState = "_NET_WM_STATE_FULLSCREEN";

constexpr QStyle::SubControl CaptionButtons[] = {QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarMaxButton,
                                                 QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarMinButton};

// Reduces a set of edges to a pointer shape: left or right alone is horizontal, top or bottom
// alone is vertical, one of each is a diagonal, and no edge gives the plain arrow.
Qt::CursorShape CursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool main = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return main ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal)
        return Qt::SizeHorCursor;
    return vertical ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

} // namespace

// The window becomes the QObject parent, which is how Of() finds the frame again and why the frame
// is deleted along with the window.
WindowFrame::WindowFrame(QWidget *window, std::shared_ptr<const SkinPainter> skin, const QString &section,
                         Qt::WindowFlags flags)
    : QObject(window), window_(window), skin_(std::move(skin)), section_(section), flags_(flags)
{
    borders_ = skin_->Tiles(section, SkinState::Normal).Borders();
    // The skin's HEIGHT wins when it is above zero. Zero or less falls through to the height of
    // the title picture, or to the default for a built-in piece.
    titleHeight_ = skin_->IntValue(TitleSection, u"HEIGHT", 0);
    if (titleHeight_ <= 0) {
        const TileSet &title = skin_->Tiles(TitleSection, SkinState::Normal);
        titleHeight_ = title.BuiltIn() ? DefaultTitleHeight : title.Size().height();
    }
    // Hover and edge cursors need mouse moves with no button held, which Qt sends only to widgets
    // with tracking on. The old setting is kept for the destructor to put back.
    hadMouseTracking_ = window->hasMouseTracking();
    window->setMouseTracking(true);
    window->installEventFilter(this);
    buttonWatch_.setInterval(ButtonWatchMs);
    // Each tick does nothing while the left button is down. The first tick that finds it up stops
    // the watch and cancels the move, which ends a drag whose release the window manager did not
    // see.
    connect(&buttonWatch_, &QTimer::timeout, this, [this] {
        if (windowing::native::LeftButtonHeld())
            return;
        buttonWatch_.stop();
        if (window_)
            windowing::native::CancelMoveResize(window_->windowHandle());
    });
    if (flags & Qt::WindowSystemMenuHint)
        systemMenu_ = new SystemMenu(this);
    if (flags & Qt::WindowMaximizeButtonHint) {
        fullScreen_ = new QAction(this);
        fullScreen_->setShortcut(QKeySequence(Qt::Key_F11));
        fullScreen_->setShortcutContext(Qt::WindowShortcut);
        connect(fullScreen_, &QAction::triggered, this, &WindowFrame::ToggleFullScreen);
        // The shortcut of an action works only once a widget holds the action; with the window
        // context it then fires whichever child has the focus.
        window->addAction(fullScreen_);
    }
    UpdateShape();
}

// Undoes what was set on the window: filter, tracking, mask and cursor. The application filter is
// there only in full screen, and removing one that is not installed does nothing.
WindowFrame::~WindowFrame()
{
    qApp->removeEventFilter(this);
    if (window_) {
        window_->removeEventFilter(this);
        window_->setMouseTracking(hadMouseTracking_);
        window_->clearMask();
        if (cursorSet_)
            window_->unsetCursor();
    }
}

// Looks at direct children alone, so the frame of a nested widget or child dialog is not taken for
// this window's. Null in gives null out, as does a window without a frame.
WindowFrame *WindowFrame::Of(const QWidget *window)
{
    return window ? window->findChild<WindowFrame *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The title bar lies inside the top border: with borders of 4 on all sides and a title of 24 the
// margins are 4 left, 28 top, 4 right and 4 bottom. In full screen they are all zero.
QMargins WindowFrame::Margins() const { return frameShown_ ? borders_ + QMargins(0, titleHeight_, 0, 0) : QMargins(); }

// The strip between the side borders and below the top one. A window 300 wide with borders of 4
// and a title of 24 gives x 4, y 4, width 292, height 24. The rectangle is empty in full screen,
// so no position is ever inside it.
QRect WindowFrame::TitleBarRect() const
{
    if (!window_ || !frameShown_)
        return {};
    return QRect(borders_.left(), borders_.top(), window_->width() - borders_.left() - borders_.right(), titleHeight_);
}

bool WindowFrame::IsResizable() const
{
    if (!window_ || window_->isMaximized() || window_->isFullScreen())
        return false;
    // Equal minimum and maximum sizes mean a fixed size. If they differ in one direction alone,
    // the window still counts as resizable, and FollowMouse holds the other direction within its
    // limits.
    return window_->minimumSize() != window_->maximumSize() && !(flags_ & Qt::MSWindowsFixedSizeDialogHint);
}

bool WindowFrame::CanMinimize() const { return bool(flags_ & Qt::WindowMinimizeButtonHint); }

bool WindowFrame::CanClose() const { return bool(flags_ & Qt::WindowCloseButtonHint); }

bool WindowFrame::CanMaximize() const
{
    return (flags_ & Qt::WindowMaximizeButtonHint) && window_ && window_->minimumSize() != window_->maximumSize();
}

// Builds the one description of the title bar that both the hit tests and the hover and press
// state go through, so a button left out of subControls here cannot be hit either.
QStyleOptionTitleBar WindowFrame::TitleBarOption() const
{
    QStyleOptionTitleBar option;
    if (!window_)
        return option;
    option.initFrom(window_);
    // A menu of the window open over it keeps the window active.
    if (QWidget *popup = QApplication::activePopupWidget();
        popup && popup->parentWidget() && popup->parentWidget()->window() == window_)
        option.state |= QStyle::State_Active;
    // Must come after initFrom, which fills in the rectangle of the whole window.
    option.rect = TitleBarRect();
    option.text = window_->windowTitle();
    option.icon = window_->windowIcon();
    option.titleBarState = int(window_->windowState());
    option.titleBarFlags = flags_;
    option.subControls = QStyle::SC_TitleBarLabel;
    if ((flags_ & Qt::WindowSystemMenuHint) && !option.icon.isNull())
        option.subControls |= QStyle::SC_TitleBarSysMenu;
    if (flags_ & Qt::WindowMinimizeButtonHint)
        option.subControls |= QStyle::SC_TitleBarMinButton;
    if (CanMaximize())
        option.subControls |= Enlarged() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton;
    if (flags_ & Qt::WindowCloseButtonHint)
        option.subControls |= QStyle::SC_TitleBarCloseButton;
    // Maximise and restore are one button that changes its face.
    const auto shown = [&](QStyle::SubControl control) {
        // The remembered button may be the maximise one while the window has since become
        // enlarged, or the other way round. Mapping it to the face now shown keeps the highlight
        // on the button.
        const bool sizeButton = control == QStyle::SC_TitleBarMaxButton || control == QStyle::SC_TitleBarNormalButton;
        if (!sizeButton)
            return control;
        return Enlarged() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton;
    };
    // A pressed button takes precedence over a hovered one. With the pointer dragged off it, it
    // stays the active control but is not drawn sunken.
    if (pressed_ != QStyle::SC_None) {
        option.activeSubControls = shown(pressed_);
        if (pressedInside_)
            option.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    } else if (hovered_ != QStyle::SC_None) {
        option.activeSubControls = shown(hovered_);
        option.state |= QStyle::State_MouseOver;
    }
    return option;
}

// Asks the style for the place of each shown button, so the hit areas follow the skin's layout.
// Returns SC_None between buttons and when the window is gone, since the empty option has no
// caption buttons set.
QStyle::SubControl WindowFrame::ButtonAt(QPoint pos) const
{
    const QStyleOptionTitleBar option = TitleBarOption();
    for (QStyle::SubControl control : CaptionButtons) {
        if ((option.subControls & control) &&
            window_->style()->subControlRect(QStyle::CC_TitleBar, &option, control, window_).contains(pos))
            return control;
    }
    return QStyle::SC_None;
}

// A position must first lie in one of the four border bands; the corner grip then adds the
// neighbouring edge. With borders of 4, (8, 2) is in the top band and within 12 of the left, so it
// gives top and left, while (8, 8) is in no band and gives nothing.
Qt::Edges WindowFrame::EdgesAt(QPoint pos) const
{
    Qt::Edges edges;
    if (!IsResizable())
        return edges;
    const QRect r = window_->rect();
    // Thin or missing borders are widened to 4 pixels for grabbing, though not for drawing.
    const int left = qMax(borders_.left(), 4), right = qMax(borders_.right(), 4);
    const int top = qMax(borders_.top(), 4), bottom = qMax(borders_.bottom(), 4);
    const bool nearLeft = pos.x() < left, nearRight = pos.x() >= r.width() - right;
    const bool nearTop = pos.y() < top, nearBottom = pos.y() >= r.height() - bottom;
    if (!(nearLeft || nearRight || nearTop || nearBottom))
        return edges;
    if (nearLeft || ((nearTop || nearBottom) && pos.x() < CornerGrip))
        edges |= Qt::LeftEdge;
    if (nearRight || ((nearTop || nearBottom) && pos.x() >= r.width() - CornerGrip))
        edges |= Qt::RightEdge;
    if (nearTop || ((nearLeft || nearRight) && pos.y() < CornerGrip))
        edges |= Qt::TopEdge;
    if (nearBottom || ((nearLeft || nearRight) && pos.y() >= r.height() - CornerGrip))
        edges |= Qt::BottomEdge;
    return edges;
}

bool WindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Tested before the check on the watched object: in full screen the filter is on the whole
    // application, and the key usually goes to a child widget with the focus.
    if (event->type() == QEvent::KeyPress && LeavesFullScreen(watched, static_cast<QKeyEvent *>(event))) {
        ToggleFullScreen();
        return true;
    }
    if (watched != window_)
        return false;
    // A running keyboard drag gets the events first, so that its mouse moves and ending click are
    // not taken for hover or a press on the title.
    if (keyboardDrag_ && TakenByKeyboardDrag(event))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses on the page go on to the window itself; the frame handles those on its border
        // and title.
        if (!Margins().isNull() && window_->contentsRect().contains(mouse->position().toPoint()))
            return false;
        Press(mouse);
        return true;
    }
    case QEvent::MouseMove: return MouseMoved(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease: return Release(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick: return DoubleClicked(static_cast<QMouseEvent *>(event));
    case QEvent::Leave: SetHovered(QStyle::SC_None); break;
    case QEvent::Show: WatchMenuKey(); break;
    case QEvent::WinIdChange:
        // A new native window (a GL view joined): the watch was on the old one.
        menuKeyWatched_ = false;
        if (window_->isVisible())
            WatchMenuKey();
        break;
    // The mask is made for one window size, so it has to be built again after each resize.
    case QEvent::Resize:
        FinishRestore();
        UpdateShape();
        break;
    case QEvent::WindowStateChange:
        FinishRestore();
        UpdateFrameShown();
        RepaintTitle();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ActivationChange: RepaintTitle(); break;
    default: break;
    }
    return false;
}

bool WindowFrame::LeavesFullScreen(QObject *watched, const QKeyEvent *key) const
{
    // Full screen: an Escape that no shortcut of the window took (the find
    // bar's, while it is open) leaves it.
    if (!window_ || !window_->isFullScreen() || key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    // A dialog is a window of its own, so an Escape typed there does not end the full screen of
    // this one.
    return widget && widget->window() == window_;
}

// Both devices are grabbed during the drag, so their events arrive at the window. A click keeps
// the new place, and button and key releases are swallowed so that nothing else reacts to them.
bool WindowFrame::TakenByKeyboardDrag(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: FollowMouse(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: EndKeyboardDrag(true); return true;
    case QEvent::MouseButtonRelease: return true;
    case QEvent::KeyPress: return KeyDuringDrag(static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease: return true;
    default: return false;
    }
}

bool WindowFrame::MouseMoved(QMouseEvent *mouse)
{
    // Over the page with nothing in progress the move is passed on, after clearing the hover and
    // edge cursor. A pending press, a drag or a held button keeps the move here, even when the
    // pointer has strayed over the page.
    if (drag_ == Drag::None && pressed_ == QStyle::SC_None && !pending_ &&
        window_->contentsRect().contains(mouse->position().toPoint())) {
        SetHovered(QStyle::SC_None);
        UpdateCursor(mouse->position().toPoint());
        return false;
    }
    Move(mouse);
    return true;
}

// Qt sends the second press of a double click as this event in place of a normal press, so
// buttons, icon and edges have to be handed to Press by hand. On the free part of the title it
// maximises or restores.
bool WindowFrame::DoubleClicked(QMouseEvent *mouse)
{
    const QPoint pos = mouse->position().toPoint();
    if (mouse->button() != Qt::LeftButton || !TitleBarRect().contains(pos)) {
        if (window_->contentsRect().contains(pos))
            return false;
        Press(mouse); // a second click on an edge is a press like the first
        return true;
    }
    const QStyle::SubControl part = ButtonAt(pos);
    if (part == QStyle::SC_None && !OnIcon(pos)) {
        pending_ = false;
        if (CanMaximize() || Enlarged())
            ToggleMaximized();
    } else {
        Press(mouse); // a quick second click on a button is a click
    }
    return true;
}

// The order decides where areas overlap: buttons first, then the icon, then edges, then the free
// title. Presses with other buttons do nothing here; the right button's menu opens on release.
void WindowFrame::Press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (const QStyle::SubControl button = ButtonAt(pos); button != QStyle::SC_None) {
        pressed_ = button;
        pressedInside_ = true;
        RepaintTitle();
        return;
    }
    if (OnIcon(pos) && systemMenu_) {
        const QRect title = TitleBarRect();
        systemMenu_->Popup(window_->mapToGlobal(QPoint(title.left(), title.bottom() + 1)));
        return;
    }
    const Qt::Edges edges = EdgesAt(pos);
    if (!edges && !TitleBarRect().contains(pos))
        return;
    // Nothing moves yet: a press that ends here is a click.
    pending_ = true;
    // The edges are fixed at the press, so the drag keeps its kind even if the pointer has left
    // the border by the time it starts. Empty edges mean a move.
    pendingEdges_ = edges;
    pressGlobal_ = event->globalPosition().toPoint();
    startGeometry_ = window_->geometry();
}

void WindowFrame::Move(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (pending_) {
        // The button is up although no release came, so the press is dropped instead of turning
        // into a drag.
        if (!(event->buttons() & Qt::LeftButton)) {
            // The distance is the sum of both directions: with a drag distance of 10, a move of
            // (6, 4) starts the drag and one of (6, 3) does not.
            pending_ = false;
        } else if ((global - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
            pending_ = false;
            BeginDrag(pendingEdges_, global);
        }
        return;
    }
    if (drag_ != Drag::None) {
        if (event->buttons() & Qt::LeftButton)
            FollowMouse(global);
        else
            drag_ = Drag::None;
        return;
    }
    if (pressed_ != QStyle::SC_None) {
        // Leaving the button while it is held takes back the sunken look, and coming back restores
        // it; what counts in the end is where the release happens.
        const bool inside = ButtonAt(pos) == pressed_;
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            RepaintTitle();
        }
        return;
    }
    SetHovered(ButtonAt(pos));
    UpdateCursor(pos);
}

bool WindowFrame::Release(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton && systemMenu_ && TitleBarRect().contains(pos) &&
        ButtonAt(pos) == QStyle::SC_None) {
        systemMenu_->Popup(event->globalPosition().toPoint());
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return !window_->contentsRect().contains(pos);
    if (pending_) {
        pending_ = false; // a click; a second one soon after is a double click
        return true;
    }
    if (drag_ != Drag::None) {
        // The last stretch up to the release may have come without a move event of its own.
        FollowMouse(event->globalPosition().toPoint());
        drag_ = Drag::None;
        return true;
    }
    if (pressed_ == QStyle::SC_None)
        return !window_->contentsRect().contains(pos);
    // The press is copied and cleared before Act runs, because Act can close, minimise or maximise
    // the window and the events from that must not find a button still held.
    const QStyle::SubControl pressed = pressed_;
    const bool inside = ButtonAt(pos) == pressed;
    pressed_ = QStyle::SC_None;
    pressedInside_ = false;
    hovered_ = inside ? pressed : QStyle::SC_None;
    RepaintTitle();
    if (inside)
        Act(pressed);
    return true;
}

// Hands the drag to the window system if it can. Clearing drag_ then stops Move from setting the
// geometry as well; when the request fails, drag_ stays set and the following mouse moves do the
// work.
void WindowFrame::BeginDrag(Qt::Edges edges, QPoint global)
{
    // The pointer has gone past the drag distance already: the window goes
    // that far first, so that the point pressed stays under the pointer
    // whoever runs the rest, from where the pointer is at that moment.
    drag_ = edges ? Drag::Resize : Drag::Move;
    dragEdges_ = edges;
    QWindow *handle = window_->windowHandle();
    if (QGuiApplication::platformName() == u"xcb") {
        FollowMouse(QCursor::pos());
        if (windowing::native::StartMoveResize(handle, edges)) {
            drag_ = Drag::None;
            WatchButton();
        }
        return;
    }
    // Elsewhere the compositor runs it from the press (a client cannot move itself).
    if (handle && (edges ? handle->startSystemResize(edges) : handle->startSystemMove())) {
        drag_ = Drag::None;
        WatchButton();
        return;
    }
    FollowMouse(global);
}

void WindowFrame::WatchButton()
{
    // The manager takes the pointer and ends on the release it sees; one that
    // came before it took over would leave the window on the pointer.
    buttonWatch_.start();
}

void WindowFrame::StartKeyboardDrag(bool resize)
{
    // A resize needs a resizable window, which already rules out maximised and full screen; a move
    // is refused for those and for a minimised window.
    if (!window_ || (resize ? !IsResizable() : (Enlarged() || window_->isMinimized())))
        return;
    if (windowing::native::StartKeyboardMoveResize(window_->windowHandle(), resize)) {
        // A manager that runs it as a pointer move leaves the keys free and
        // ends on the next click: its move is cancelled and ours runs.
        QTimer::singleShot(KeyboardAnswerMs, this, [this, resize] {
            // By now the window may be gone or a drag of our own may already run, and a manager
            // that did take the keys is left to finish.
            if (!window_ || keyboardDrag_ || windowing::native::KeyboardTakenByWindowManager(window_->windowHandle()))
                return;
            windowing::native::CancelMoveResize(window_->windowHandle());
            FollowKeyboard(resize);
        });
        return;
    }
    FollowKeyboard(resize);
}

void WindowFrame::FollowKeyboard(bool resize)
{
    keyboardDrag_ = true;
    drag_ = resize ? Drag::Resize : Drag::Move;
    dragEdges_ = resize ? Qt::Edges(Qt::RightEdge | Qt::BottomEdge) : Qt::Edges();
    startGeometry_ = window_->geometry();
    // The pointer is put on the anchor and the drag is measured from there, so it starts with no
    // offset. A resize takes the bottom right pixel, (299, 199) in a window of 300 by 200; a move
    // takes the middle of the title.
    const QPoint anchor = resize ? QPoint(window_->width() - 1, window_->height() - 1) : TitleBarRect().center();
    pressGlobal_ = window_->mapToGlobal(anchor);
    QCursor::setPos(pressGlobal_);
    window_->grabMouse(resize ? CursorFor(dragEdges_) : Qt::SizeAllCursor);
    window_->grabKeyboard();
}

// Arrow keys move the pointer and the window follows it, so keys and mouse can be mixed in one
// drag. Enter keeps the result, Escape puts the start geometry back, and other keys are swallowed.
bool WindowFrame::KeyDuringDrag(QKeyEvent *event)
{
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: EndKeyboardDrag(true); return true;
    case Qt::Key_Escape: EndKeyboardDrag(false); return true;
    case Qt::Key_Left: step = QPoint(-KeyStep, 0); break;
    case Qt::Key_Right: step = QPoint(KeyStep, 0); break;
    case Qt::Key_Up: step = QPoint(0, -KeyStep); break;
    case Qt::Key_Down: step = QPoint(0, KeyStep); break;
    default: return true;
    }
    const QPoint to = QCursor::pos() + step;
    QCursor::setPos(to);
    FollowMouse(to);
    return true;
}

void WindowFrame::EndKeyboardDrag(bool keep)
{
    keyboardDrag_ = false;
    drag_ = Drag::None;
    // Both grabs must be given back however the drag ends, or other widgets would get no input.
    window_->releaseMouse();
    window_->releaseKeyboard();
    if (!keep)
        window_->setGeometry(startGeometry_);
}

bool WindowFrame::OnIcon(QPoint pos) const
{
    const QStyleOptionTitleBar option = TitleBarOption();
    return (option.subControls & QStyle::SC_TitleBarSysMenu) &&
           window_->style()
               ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, window_)
               .contains(pos);
}

// Works from the geometry at the press and the whole distance since, not from the last step, so a
// drag stopped at a size limit picks up again exactly where the pointer comes back.
void WindowFrame::FollowMouse(QPoint global)
{
    const QPoint delta = global - pressGlobal_;
    if (drag_ == Drag::Move) {
        window_->move(startGeometry_.topLeft() + delta);
        return;
    }
    const QMargins frame = Margins();
    // The least size is the largest of the window's minimum, its size hint and what the frame
    // needs: side margins plus 36 pixels across, and top and bottom margins down.
    const QSize least =
        window_->minimumSize()
            .expandedTo(window_->minimumSizeHint())
            .expandedTo(QSize(frame.left() + frame.right() + 3 * CornerGrip, frame.top() + frame.bottom()));
    const QSize most = window_->maximumSize();
    QRect g = startGeometry_;
    // The left edge moves while the right one stays. QRect's right() is the last pixel inside,
    // hence the + 1: left 100 and width 200 give right 299, and a least width of 150 stops the
    // left edge at 300 - 150 = 150.
    if (dragEdges_ & Qt::LeftEdge)
        g.setLeft(qBound(g.right() + 1 - most.width(), g.left() + delta.x(), g.right() + 1 - least.width()));
    if (dragEdges_ & Qt::RightEdge)
        g.setWidth(qBound(least.width(), g.width() + delta.x(), most.width()));
    if (dragEdges_ & Qt::TopEdge)
        g.setTop(qBound(g.bottom() + 1 - most.height(), g.top() + delta.y(), g.bottom() + 1 - least.height()));
    if (dragEdges_ & Qt::BottomEdge)
        g.setHeight(qBound(least.height(), g.height() + delta.y(), most.height()));
    window_->setGeometry(g);
}

void WindowFrame::UpdateCursor(QPoint pos)
{
    // The page has its own cursors, so no edge is looked for there. cursorSet_ makes sure that
    // only a cursor set here is taken away again.
    const Qt::Edges edges = window_->contentsRect().contains(pos) ? Qt::Edges() : EdgesAt(pos);
    if (edges) {
        window_->setCursor(CursorFor(edges));
        cursorSet_ = true;
    } else if (cursorSet_) {
        window_->unsetCursor();
        cursorSet_ = false;
    }
}

void WindowFrame::SetHovered(QStyle::SubControl control)
{
    if (control == hovered_)
        return;
    hovered_ = control;
    RepaintTitle();
}

void WindowFrame::Act(QStyle::SubControl control)
{
    switch (control) {
    case QStyle::SC_TitleBarCloseButton: window_->close(); break;
    case QStyle::SC_TitleBarMaxButton:
    case QStyle::SC_TitleBarNormalButton: ToggleMaximized(); break;
    case QStyle::SC_TitleBarMinButton: Minimize(); break;
    default: break;
    }
}

void WindowFrame::Minimize()
{
    window_->showMinimized();
    // A manager that ignores the request (a tiling one, or none at all)
    // leaves the window shown: the program must not believe otherwise.
    QTimer::singleShot(MinimizeAnswerMs, this, &WindowFrame::CheckMinimized);
}

void WindowFrame::CheckMinimized()
{
    // The window believes it is minimised but is still on screen, so the flag is taken back. The
    // window may also have gone or been restored during the wait, and then nothing is done.
    if (window_ && window_->isMinimized() && windowing::native::ShownOnScreen(window_->windowHandle()))
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
}

bool WindowFrame::Enlarged() const { return window_ && (window_->isMaximized() || window_->isFullScreen()); }

void WindowFrame::Restore()
{
    if (window_->isMinimized())
        window_->showNormal();
    else if (Enlarged())
        LeaveEnlarged();
}

// Saves the geometry only from the normal state. Going from maximised to full screen therefore
// keeps the earlier normal geometry instead of overwriting it with the maximised one.
void WindowFrame::KeepNormalGeometry()
{
    if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        normalGeometry_ = window_->geometry();
}

void WindowFrame::LeaveEnlarged()
{
    // A Wayland compositor (weston) takes leaving full screen as going back
    // to the state or the size before it, maximised, and says so only in
    // its answer.
    const bool fromFullScreen = window_->isFullScreen();
    window_->setWindowState(window_->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    // Leaves the rest to FinishRestore, which runs on the later resize and state events that bring
    // the compositor's answer.
    toNormal_ = fromFullScreen && QGuiApplication::platformName() != u"xcb";
    // Under X11 the geometry is put back too, for a manager that does not;
    // elsewhere the compositor does it (a size of our own while it still
    // holds the window maximised is a protocol error there).
    if (normalGeometry_.isValid() && QGuiApplication::platformName() == u"xcb")
        window_->setGeometry(normalGeometry_);
    RepaintTitle();
}

// Second half of leaving full screen outside X11. While the answer is still full screen it waits;
// if it is maximised it asks for normal and leaves toNormal_ set, so that the size is checked on a
// later event.
void WindowFrame::FinishRestore()
{
    if (!toNormal_ || window_->isFullScreen())
        return;
    if (window_->isMaximized()) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized);
        return;
    }
    // Out of full screen in the normal state but at the size of the state
    // before it: a normal window's size is the program's to choose.
    if (normalGeometry_.isValid() && window_->size() != normalGeometry_.size()) {
        // Cleared before the resize, which brings a Resize event back into this method. A window
        // that was 800 by 600 but came back at 1920 by 1080 is set to 800 by 600 once.
        toNormal_ = false;
        window_->resize(normalGeometry_.size());
    }
}

void WindowFrame::ToggleMaximized()
{
    // Only the state is asked for where the window manager keeps it: some
    // take a window sized to the whole monitor as a full-screen request.
    // Where nobody keeps it, the program sets the geometry itself.
    toNormal_ = false;
    // Full screen counts as enlarged too, so this goes straight to the normal state even if the
    // window was maximised before.
    if (Enlarged()) {
        LeaveEnlarged();
        return;
    }
    if (!CanMaximize())
        return;
    // Has to come before the geometry and the state are changed, or the maximised geometry would
    // be saved as the normal one.
    KeepNormalGeometry();
    QScreen *screen = window_->screen();
    if (screen && !windowing::native::WindowSystemKeepsState(MaximizedState))
        window_->setGeometry(screen->availableGeometry());
    window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    RepaintTitle();
}

void WindowFrame::ToggleFullScreen()
{
    if (!window_)
        return;
    toNormal_ = false;
    const bool keeps = windowing::native::WindowSystemKeepsState(FullScreenState);
    if (window_->isFullScreen()) {
        // Only the full-screen flag is dropped, so a window that was maximised before goes back to
        // maximised and not to normal.
        const Qt::WindowStates back = window_->windowState() & ~Qt::WindowFullScreen;
        window_->setWindowState(back);
        if (!keeps) {
            QScreen *screen = window_->screen();
            if ((back & Qt::WindowMaximized) && screen)
                window_->setGeometry(screen->availableGeometry());
            else if (normalGeometry_.isValid())
                window_->setGeometry(normalGeometry_);
        }
        return;
    }
    // A window that may not be maximised gets no full screen either, unless it is maximised
    // already.
    if (!CanMaximize() && !window_->isMaximized())
        return;
    KeepNormalGeometry();
    // The whole screen is taken here, while maximising uses the available part, which leaves out
    // panels and docks.
    if (QScreen *screen = window_->screen(); screen && !keeps)
        window_->setGeometry(screen->geometry());
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
}

void WindowFrame::WatchMenuKey()
{
    // One watch per native window: Show can come many times, and WinIdChange clears the flag when
    // the native window is replaced.
    if (!systemMenu_ || menuKeyWatched_)
        return;
    menuKeyWatched_ = true;
    // The callback holds a QPointer because the frame may be deleted between the key and the
    // deferred call, which then finds it null.
    windowing::native::WatchWindowMenuKey(window_->windowHandle(), [frame = QPointer<WindowFrame>(this)] {
        // After the manager has let go of the keyboard.
        QTimer::singleShot(0, frame, [frame] {
            if (frame && frame->systemMenu_)
                frame->systemMenu_->PopupFromKeyboard();
        });
    });
}

void WindowFrame::UpdateFrameShown()
{
    // Full screen shows the page alone: no border, no title, no shape.
    const bool shown = !window_->isFullScreen();
    // State changes also come for maximise and minimise; only going into or out of full screen
    // changes the frame.
    if (shown == frameShown_)
        return;
    // Set before the calls below, since Margins and UpdateShape both read it.
    frameShown_ = shown;
    window_->setContentsMargins(Margins());
    // The application-wide filter serves Escape in full screen and sees the events of all objects,
    // so it is kept only for that time.
    if (shown)
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
    UpdateShape();
    window_->update();
}

void WindowFrame::UpdateShape()
{
    // Rounded corners of the frame: outside them is not part of the window.
    // The offscreen platforms have no window shapes.
    static const bool shapes =
        QGuiApplication::platformName() != u"offscreen" && QGuiApplication::platformName() != u"minimal";
    if (!shapes)
        return;
    if (!frameShown_) {
        window_->clearMask();
        return;
    }
    // The corners are drawn 1:1, so the shape depends on the window's size alone and follows the
    // transparent pixels of the skin piece's corners.
    const QRegion shape = skin_->Tiles(section_, SkinState::Normal).CornerShape(window_->rect());
    if (shape != window_->mask())
        window_->setMask(shape);
}

void WindowFrame::RepaintTitle()
{
    // Only the title strip is repainted. In full screen its rectangle is empty and nothing is
    // drawn.
    if (window_)
        window_->update(TitleBarRect());
}

} // namespace skin
