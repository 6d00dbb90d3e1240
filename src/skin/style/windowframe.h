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

    static WindowFrame *of(const QWidget *window);

    QWidget *window() const { return m_window; }
    QString section() const { return m_section; }
    QMargins borders() const { return m_borders; }
    int titleHeight() const { return m_titleHeight; }
    // Border and title together: the window's contents margins.
    QMargins margins() const;
    QRect titleBarRect() const;
    QStyleOptionTitleBar titleBarOption() const;

    bool canMaximize() const;
    bool canMinimize() const;
    bool canClose() const;
    bool isResizable() const;
    void minimize();
    void toggleMaximized();
    // Back to the normal state from maximised or minimised.
    void restore();
    // The system menu's Move and Size: the window manager's own keyboard
    // move or resize, else the window follows the pointer until a click,
    // Enter or Escape (which puts it back).
    void startKeyboardDrag(bool resize);
    SystemMenu *systemMenu() const { return m_systemMenu; }
    // True while a move or resize follows the mouse because the window system did not take it.
    bool followsMouse() const { return m_drag != Drag::None; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Move, Resize };

    QStyle::SubControl buttonAt(QPoint pos) const;
    Qt::Edges edgesAt(QPoint pos) const;
    bool onIcon(QPoint pos) const;
    void press(QMouseEvent *event);
    void move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    void beginDrag(Qt::Edges edges);
    void watchButton();
    bool keyDuringDrag(QKeyEvent *event);
    void endKeyboardDrag(bool keep);
    void followMouse(QPoint global);
    void updateCursor(QPoint pos);
    void setHovered(QStyle::SubControl control);
    void act(QStyle::SubControl control);
    void updateShape();
    void repaintTitle();

    QPointer<QWidget> m_window;
    std::shared_ptr<const SkinPainter> m_skin;
    QString m_section;
    Qt::WindowFlags m_flags;
    QMargins m_borders;
    int m_titleHeight = 0;

    QStyle::SubControl m_hovered = QStyle::SC_None;
    QStyle::SubControl m_pressed = QStyle::SC_None;
    bool m_pressedInside = false;

    // Pressed on the title or an edge, not yet past the drag distance.
    bool m_pending = false;
    Qt::Edges m_pendingEdges;
    // A move or resize that the window manager runs: watched so that it
    // ends with the button.
    QTimer m_buttonWatch;
    bool m_keyboardDrag = false;
    SystemMenu *m_systemMenu = nullptr;

    Drag m_drag = Drag::None;
    Qt::Edges m_dragEdges;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
    QRect m_normalGeometry; // before our own maximise
    bool m_cursorSet = false;
    bool m_hadMouseTracking = false;
};

} // namespace skin
