#include "skin/style/windowframe.h"

#include "skin/style/systemmenu.h"
#include "windowing/nativewindow.h"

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
constexpr int DefaultTitleHeight = 24;
constexpr int CornerGrip = 12; // corners resize both ways this far along the edges
constexpr int ButtonWatchMs = 20;
constexpr int KeyStep = 8; // pixels per arrow key in a keyboard move

constexpr QStyle::SubControl CaptionButtons[] = {QStyle::SC_TitleBarCloseButton, QStyle::SC_TitleBarMaxButton,
                                                 QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarMinButton};

Qt::CursorShape cursorFor(Qt::Edges edges)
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

WindowFrame::WindowFrame(QWidget *window, std::shared_ptr<const SkinPainter> skin, const QString &section,
                         Qt::WindowFlags flags)
    : QObject(window), m_window(window), m_skin(std::move(skin)), m_section(section), m_flags(flags)
{
    m_borders = m_skin->tiles(section, SkinState::Normal).borders();
    m_titleHeight = m_skin->intValue(TitleSection, u"HEIGHT", 0);
    if (m_titleHeight <= 0) {
        const TileSet &title = m_skin->tiles(TitleSection, SkinState::Normal);
        m_titleHeight = title.builtIn() ? DefaultTitleHeight : title.size().height();
    }
    m_hadMouseTracking = window->hasMouseTracking();
    window->setMouseTracking(true);
    window->installEventFilter(this);
    m_buttonWatch.setInterval(ButtonWatchMs);
    connect(&m_buttonWatch, &QTimer::timeout, this, [this] {
        if (windowing::native::LeftButtonHeld())
            return;
        m_buttonWatch.stop();
        if (m_window)
            windowing::native::CancelMoveResize(m_window->windowHandle());
    });
    if (flags & Qt::WindowSystemMenuHint)
        m_systemMenu = new SystemMenu(this);
    updateShape();
}

WindowFrame::~WindowFrame()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window->setMouseTracking(m_hadMouseTracking);
        m_window->clearMask();
        if (m_cursorSet)
            m_window->unsetCursor();
    }
}

WindowFrame *WindowFrame::of(const QWidget *window)
{
    return window ? window->findChild<WindowFrame *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QMargins WindowFrame::margins() const { return m_borders + QMargins(0, m_titleHeight, 0, 0); }

QRect WindowFrame::titleBarRect() const
{
    if (!m_window)
        return {};
    return QRect(m_borders.left(), m_borders.top(), m_window->width() - m_borders.left() - m_borders.right(),
                 m_titleHeight);
}

bool WindowFrame::isResizable() const
{
    if (!m_window || m_window->isMaximized() || m_window->isFullScreen())
        return false;
    return m_window->minimumSize() != m_window->maximumSize() && !(m_flags & Qt::MSWindowsFixedSizeDialogHint);
}

bool WindowFrame::canMinimize() const { return bool(m_flags & Qt::WindowMinimizeButtonHint); }

bool WindowFrame::canClose() const { return bool(m_flags & Qt::WindowCloseButtonHint); }

bool WindowFrame::canMaximize() const
{
    return (m_flags & Qt::WindowMaximizeButtonHint) && m_window && m_window->minimumSize() != m_window->maximumSize();
}

QStyleOptionTitleBar WindowFrame::titleBarOption() const
{
    QStyleOptionTitleBar option;
    if (!m_window)
        return option;
    option.initFrom(m_window);
    // A menu of the window open over it keeps the window active.
    if (QWidget *popup = QApplication::activePopupWidget();
        popup && popup->parentWidget() && popup->parentWidget()->window() == m_window)
        option.state |= QStyle::State_Active;
    option.rect = titleBarRect();
    option.text = m_window->windowTitle();
    option.icon = m_window->windowIcon();
    option.titleBarState = int(m_window->windowState());
    option.titleBarFlags = m_flags;
    option.subControls = QStyle::SC_TitleBarLabel;
    if ((m_flags & Qt::WindowSystemMenuHint) && !option.icon.isNull())
        option.subControls |= QStyle::SC_TitleBarSysMenu;
    if (m_flags & Qt::WindowMinimizeButtonHint)
        option.subControls |= QStyle::SC_TitleBarMinButton;
    if (canMaximize())
        option.subControls |= m_window->isMaximized() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton;
    if (m_flags & Qt::WindowCloseButtonHint)
        option.subControls |= QStyle::SC_TitleBarCloseButton;
    // Maximise and restore are one button that changes its face.
    const auto shown = [&](QStyle::SubControl control) {
        const bool sizeButton = control == QStyle::SC_TitleBarMaxButton || control == QStyle::SC_TitleBarNormalButton;
        if (!sizeButton)
            return control;
        return m_window->isMaximized() ? QStyle::SC_TitleBarNormalButton : QStyle::SC_TitleBarMaxButton;
    };
    if (m_pressed != QStyle::SC_None) {
        option.activeSubControls = shown(m_pressed);
        if (m_pressedInside)
            option.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    } else if (m_hovered != QStyle::SC_None) {
        option.activeSubControls = shown(m_hovered);
        option.state |= QStyle::State_MouseOver;
    }
    return option;
}

QStyle::SubControl WindowFrame::buttonAt(QPoint pos) const
{
    const QStyleOptionTitleBar option = titleBarOption();
    for (QStyle::SubControl control : CaptionButtons) {
        if ((option.subControls & control) &&
            m_window->style()->subControlRect(QStyle::CC_TitleBar, &option, control, m_window).contains(pos))
            return control;
    }
    return QStyle::SC_None;
}

Qt::Edges WindowFrame::edgesAt(QPoint pos) const
{
    Qt::Edges edges;
    if (!isResizable())
        return edges;
    const QRect r = m_window->rect();
    const int left = qMax(m_borders.left(), 4), right = qMax(m_borders.right(), 4);
    const int top = qMax(m_borders.top(), 4), bottom = qMax(m_borders.bottom(), 4);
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
    if (watched != m_window)
        return false;
    if (m_keyboardDrag) {
        switch (event->type()) {
        case QEvent::MouseMove: followMouse(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()); return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: endKeyboardDrag(true); return true;
        case QEvent::MouseButtonRelease: return true;
        case QEvent::KeyPress: return keyDuringDrag(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease: return true;
        default: break;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!margins().isNull() && m_window->contentsRect().contains(mouse->position().toPoint()))
            return false;
        press(mouse);
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_drag == Drag::None && m_pressed == QStyle::SC_None && !m_pending &&
            m_window->contentsRect().contains(mouse->position().toPoint())) {
            setHovered(QStyle::SC_None);
            updateCursor(mouse->position().toPoint());
            return false;
        }
        move(mouse);
        return true;
    }
    case QEvent::MouseButtonRelease: return release(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint pos = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || !titleBarRect().contains(pos)) {
            if (m_window->contentsRect().contains(pos))
                return false;
            press(mouse); // a second click on an edge is a press like the first
            return true;
        }
        const QStyle::SubControl part = buttonAt(pos);
        if (part == QStyle::SC_None && !onIcon(pos)) {
            m_pending = false;
            if (canMaximize() || m_window->isMaximized())
                toggleMaximized();
        } else {
            press(mouse); // a quick second click on a button is a click
        }
        return true;
    }
    case QEvent::Leave: setHovered(QStyle::SC_None); break;
    case QEvent::Resize: updateShape(); break;
    case QEvent::WindowStateChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ActivationChange: repaintTitle(); break;
    default: break;
    }
    return false;
}

void WindowFrame::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (const QStyle::SubControl button = buttonAt(pos); button != QStyle::SC_None) {
        m_pressed = button;
        m_pressedInside = true;
        repaintTitle();
        return;
    }
    if (onIcon(pos) && m_systemMenu) {
        const QRect title = titleBarRect();
        m_systemMenu->popup(m_window->mapToGlobal(QPoint(title.left(), title.bottom() + 1)));
        return;
    }
    const Qt::Edges edges = edgesAt(pos);
    if (!edges && !titleBarRect().contains(pos))
        return;
    // Nothing moves yet: a press that ends here is a click.
    m_pending = true;
    m_pendingEdges = edges;
    m_pressGlobal = event->globalPosition().toPoint();
    m_startGeometry = m_window->geometry();
}

void WindowFrame::move(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    if (m_pending) {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_pending = false;
        } else if ((global - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            m_pending = false;
            beginDrag(m_pendingEdges);
            if (m_drag != Drag::None)
                followMouse(global);
        }
        return;
    }
    if (m_drag != Drag::None) {
        if (event->buttons() & Qt::LeftButton)
            followMouse(global);
        else
            m_drag = Drag::None;
        return;
    }
    if (m_pressed != QStyle::SC_None) {
        const bool inside = buttonAt(pos) == m_pressed;
        if (inside != m_pressedInside) {
            m_pressedInside = inside;
            repaintTitle();
        }
        return;
    }
    setHovered(buttonAt(pos));
    updateCursor(pos);
}

bool WindowFrame::release(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton && m_systemMenu && titleBarRect().contains(pos) &&
        buttonAt(pos) == QStyle::SC_None) {
        m_systemMenu->popup(event->globalPosition().toPoint());
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return !m_window->contentsRect().contains(pos);
    if (m_pending) {
        m_pending = false; // a click; a second one soon after is a double click
        return true;
    }
    if (m_drag != Drag::None) {
        followMouse(event->globalPosition().toPoint());
        m_drag = Drag::None;
        return true;
    }
    if (m_pressed == QStyle::SC_None)
        return !m_window->contentsRect().contains(pos);
    const QStyle::SubControl pressed = m_pressed;
    const bool inside = buttonAt(pos) == pressed;
    m_pressed = QStyle::SC_None;
    m_pressedInside = false;
    m_hovered = inside ? pressed : QStyle::SC_None;
    repaintTitle();
    if (inside)
        act(pressed);
    return true;
}

void WindowFrame::beginDrag(Qt::Edges edges)
{
    if (QWindow *handle = m_window->windowHandle()) {
        if (edges ? handle->startSystemResize(edges) : handle->startSystemMove()) {
            watchButton();
            return;
        }
    }
    m_drag = edges ? Drag::Resize : Drag::Move;
    m_dragEdges = edges;
}

void WindowFrame::watchButton()
{
    // The manager takes the pointer and ends on the release it sees; one that
    // came before it took over would leave the window on the pointer.
    m_buttonWatch.start();
}

void WindowFrame::startKeyboardDrag(bool resize)
{
    if (!m_window || (resize ? !isResizable() : (m_window->isMaximized() || m_window->isMinimized())))
        return;
    if (windowing::native::StartKeyboardMoveResize(m_window->windowHandle(), resize))
        return;
    m_keyboardDrag = true;
    m_drag = resize ? Drag::Resize : Drag::Move;
    m_dragEdges = resize ? Qt::Edges(Qt::RightEdge | Qt::BottomEdge) : Qt::Edges();
    m_startGeometry = m_window->geometry();
    const QPoint anchor = resize ? QPoint(m_window->width() - 1, m_window->height() - 1) : titleBarRect().center();
    m_pressGlobal = m_window->mapToGlobal(anchor);
    QCursor::setPos(m_pressGlobal);
    m_window->grabMouse(resize ? cursorFor(m_dragEdges) : Qt::SizeAllCursor);
    m_window->grabKeyboard();
}

bool WindowFrame::keyDuringDrag(QKeyEvent *event)
{
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: endKeyboardDrag(true); return true;
    case Qt::Key_Escape: endKeyboardDrag(false); return true;
    case Qt::Key_Left: step = QPoint(-KeyStep, 0); break;
    case Qt::Key_Right: step = QPoint(KeyStep, 0); break;
    case Qt::Key_Up: step = QPoint(0, -KeyStep); break;
    case Qt::Key_Down: step = QPoint(0, KeyStep); break;
    default: return true;
    }
    const QPoint to = QCursor::pos() + step;
    QCursor::setPos(to);
    followMouse(to);
    return true;
}

void WindowFrame::endKeyboardDrag(bool keep)
{
    m_keyboardDrag = false;
    m_drag = Drag::None;
    m_window->releaseMouse();
    m_window->releaseKeyboard();
    if (!keep)
        m_window->setGeometry(m_startGeometry);
}

bool WindowFrame::onIcon(QPoint pos) const
{
    const QStyleOptionTitleBar option = titleBarOption();
    return (option.subControls & QStyle::SC_TitleBarSysMenu) &&
           m_window->style()
               ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, m_window)
               .contains(pos);
}

void WindowFrame::followMouse(QPoint global)
{
    const QPoint delta = global - m_pressGlobal;
    if (m_drag == Drag::Move) {
        m_window->move(m_startGeometry.topLeft() + delta);
        return;
    }
    const QMargins frame = margins();
    const QSize least =
        m_window->minimumSize()
            .expandedTo(m_window->minimumSizeHint())
            .expandedTo(QSize(frame.left() + frame.right() + 3 * CornerGrip, frame.top() + frame.bottom()));
    const QSize most = m_window->maximumSize();
    QRect g = m_startGeometry;
    if (m_dragEdges & Qt::LeftEdge)
        g.setLeft(qBound(g.right() + 1 - most.width(), g.left() + delta.x(), g.right() + 1 - least.width()));
    if (m_dragEdges & Qt::RightEdge)
        g.setWidth(qBound(least.width(), g.width() + delta.x(), most.width()));
    if (m_dragEdges & Qt::TopEdge)
        g.setTop(qBound(g.bottom() + 1 - most.height(), g.top() + delta.y(), g.bottom() + 1 - least.height()));
    if (m_dragEdges & Qt::BottomEdge)
        g.setHeight(qBound(least.height(), g.height() + delta.y(), most.height()));
    m_window->setGeometry(g);
}

void WindowFrame::updateCursor(QPoint pos)
{
    const Qt::Edges edges = m_window->contentsRect().contains(pos) ? Qt::Edges() : edgesAt(pos);
    if (edges) {
        m_window->setCursor(cursorFor(edges));
        m_cursorSet = true;
    } else if (m_cursorSet) {
        m_window->unsetCursor();
        m_cursorSet = false;
    }
}

void WindowFrame::setHovered(QStyle::SubControl control)
{
    if (control == m_hovered)
        return;
    m_hovered = control;
    repaintTitle();
}

void WindowFrame::act(QStyle::SubControl control)
{
    switch (control) {
    case QStyle::SC_TitleBarCloseButton: m_window->close(); break;
    case QStyle::SC_TitleBarMaxButton:
    case QStyle::SC_TitleBarNormalButton: toggleMaximized(); break;
    case QStyle::SC_TitleBarMinButton: minimize(); break;
    default: break;
    }
}

void WindowFrame::minimize() { m_window->showMinimized(); }

void WindowFrame::restore()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    else if (m_window->isMaximized())
        toggleMaximized();
}

void WindowFrame::toggleMaximized()
{
    // The window system maximises a frameless window where there is one; the
    // geometry is set too, first (a move or resize ends the maximised state),
    // so that it also works where nobody answers.
    if (m_window->isMaximized()) {
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
        if (m_normalGeometry.isValid())
            m_window->setGeometry(m_normalGeometry);
    } else if (canMaximize()) {
        m_normalGeometry = m_window->geometry();
        if (QScreen *screen = m_window->screen())
            m_window->setGeometry(screen->availableGeometry());
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    }
    repaintTitle();
}

void WindowFrame::updateShape()
{
    // Rounded corners of the frame: outside them is not part of the window.
    // The offscreen platforms have no window shapes.
    static const bool shapes =
        QGuiApplication::platformName() != u"offscreen" && QGuiApplication::platformName() != u"minimal";
    if (!shapes)
        return;
    const QRegion shape = m_skin->tiles(m_section, SkinState::Normal).cornerShape(m_window->rect());
    if (shape != m_window->mask())
        m_window->setMask(shape);
}

void WindowFrame::repaintTitle()
{
    if (m_window)
        m_window->update(titleBarRect());
}

} // namespace skin
