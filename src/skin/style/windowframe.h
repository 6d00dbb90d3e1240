#pragma once

#include "skin/style/skinpainter.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

#include <memory>

class QAction;
class QKeyEvent;
class QMouseEvent;

namespace skin {

class SystemMenu;

// The self-drawn frame of a frameless top-level window: the border of its
// section ("FORM", "DIALOG") and a "FORMTITLE" title bar, which the window's
// style paints (PE_Widget, PE_FrameWindow, CC_TitleBar); this object sizes
// them and takes the mouse there. Caption buttons act on release; the title
// moves the window and the edges resize it, through the window system where
// it offers that, else by following the mouse. A move or resize starts only
// once the pointer has gone past the drag distance with the button held, and
// never outlives the button; the icon and a right click open the system menu.
class WindowFrame : public QObject {
    Q_OBJECT
public:
    // `flags` are the window's flags before it was made frameless; they
    // decide the caption buttons.
    WindowFrame(QWidget *window, std::shared_ptr<const SkinPainter> skin, const QString &section,
                Qt::WindowFlags flags);
    ~WindowFrame() override;

    static WindowFrame *Of(const QWidget *window);

    QWidget *Window() const { return window_; }
    QString Section() const { return section_; }
    QMargins Borders() const { return borders_; }
    int TitleHeight() const { return titleHeight_; }
    // Border and title together: the window's contents margins.
    QMargins Margins() const;
    QRect TitleBarRect() const;
    QStyleOptionTitleBar TitleBarOption() const;

    bool CanMaximize() const;
    bool CanMinimize() const;
    bool CanClose() const;
    bool IsResizable() const;
    void Minimize();
    // Maximised or full screen: the toggle, Restore and the system menu
    // treat both alike (a window manager may turn one into the other).
    bool Enlarged() const;
    void ToggleMaximized();
    // Full screen with the frame hidden, and back (F11; Escape leaves).
    void ToggleFullScreen();
    // Back to the normal state from maximised, full screen or minimised.
    void Restore();
    // The system menu's Move and Size: the window manager's own keyboard
    // move or resize, else the window follows the pointer until a click,
    // Enter or Escape (which puts it back).
    void StartKeyboardDrag(bool resize);
    SystemMenu *WindowMenu() const { return systemMenu_; }
    // True while a move or resize follows the mouse because the window system did not take it.
    bool FollowsMouse() const { return drag_ != Drag::None; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Move, Resize };

    QStyle::SubControl ButtonAt(QPoint pos) const;
    Qt::Edges EdgesAt(QPoint pos) const;
    bool OnIcon(QPoint pos) const;
    // While the keyboard moves or sizes the window the mouse only follows
    // or ends that; true when the event is used up so.
    bool TakenByKeyboardDrag(QEvent *event);
    bool LeavesFullScreen(QObject *watched, const QKeyEvent *key) const;
    bool MouseMoved(QMouseEvent *event);
    bool DoubleClicked(QMouseEvent *event);
    void Press(QMouseEvent *event);
    void Move(QMouseEvent *event);
    bool Release(QMouseEvent *event);
    void BeginDrag(Qt::Edges edges, QPoint global);
    void FollowKeyboard(bool resize);
    void WatchButton();
    bool KeyDuringDrag(QKeyEvent *event);
    void EndKeyboardDrag(bool keep);
    void FollowMouse(QPoint global);
    void UpdateCursor(QPoint pos);
    void SetHovered(QStyle::SubControl control);
    void Act(QStyle::SubControl control);
    void UpdateShape();
    void UpdateFrameShown();
    void WatchMenuKey();
    void RepaintTitle();
    void KeepNormalGeometry();
    void LeaveEnlarged();
    // The rest of a Restore out of full screen, once the window system has answered.
    void FinishRestore();
    void CheckMinimized();

    QPointer<QWidget> window_;
    std::shared_ptr<const SkinPainter> skin_;
    QString section_;
    Qt::WindowFlags flags_;
    QMargins borders_;
    int titleHeight_ = 0;

    QStyle::SubControl hovered_ = QStyle::SC_None;
    QStyle::SubControl pressed_ = QStyle::SC_None;
    bool pressedInside_ = false;

    // Pressed on the title or an edge, not yet past the drag distance.
    bool pending_ = false;
    Qt::Edges pendingEdges_;
    // A move or resize that the window manager runs: watched so that it
    // ends with the button.
    QTimer buttonWatch_;
    bool keyboardDrag_ = false;
    SystemMenu *systemMenu_ = nullptr;
    QAction *fullScreen_ = nullptr;
    bool frameShown_ = true;
    bool menuKeyWatched_ = false;

    Drag drag_ = Drag::None;
    Qt::Edges dragEdges_;
    QPoint pressGlobal_;
    QRect startGeometry_;
    QRect normalGeometry_; // before our own maximise or full screen
    // Restore out of full screen asked for the normal state; a compositor
    // may answer with the state or the size before full screen.
    bool toNormal_ = false;
    bool cursorSet_ = false;
    bool hadMouseTracking_ = false;
};

} // namespace skin
