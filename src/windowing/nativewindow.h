#pragma once

#include <Qt>

#include <functional>

class QRect;
class QString;
class QWindow;

// What the window layer asks of the X window system itself, where Qt has no
// call for it. Every function is a no-op (or false) on other platforms.
namespace windowing::native {

// True when a display named by the environment can be opened; asked before
// the application object exists, which would abort without one. The
// connection stays open until EndDisplayProbe: closed at once, it could be a
// server's last client, and a server that resets then refuses the
// application's own connection that follows.
bool DisplayOpens();
// Closes what DisplayOpens left open; once the application has its connection.
void EndDisplayProbe();
// True when the Wayland display named by the environment accepts a
// connection and Qt has its Wayland platform plugin; without either, Qt
// would abort.
bool WaylandDisplayOpens();

// The window manager running now says it offers the move/resize protocol.
bool WindowManagerMovesWindows();
// The window manager running now never activates a utility window (weston's
// X window manager, under XWayland): such a window stays under the others in
// X's stacking, which routes the pointer, while the compositor shows it on top.
bool UtilityWindowsStayInactive();
// Asks the window manager to move the window (no edges) or resize it by
// `edges` with the left button held, from where the pointer is now; false
// where the manager offers no such move (the caller moves it then).
bool StartMoveResize(QWindow *window, Qt::Edges edges);
// Asks the window manager for a move or resize driven by keys and pointer,
// with no button held (the system menu's Move and Size).
bool StartKeyboardMoveResize(QWindow *window, bool resize);
// Ends a move or resize the window manager runs for the window.
void CancelMoveResize(QWindow *window);
// The window manager takes the keyboard after StartKeyboardMoveResize:
// false when the keyboard is still free for the program to grab (a manager
// that runs the keyboard move as a pointer move, ending on the next release).
bool KeyboardTakenByWindowManager(QWindow *window);
// The left button as the display sees it now, also while another client
// holds the pointer.
bool LeftButtonHeld();

// Whether the window system keeps a window state ("_NET_WM_STATE_MAXIMIZED_VERT",
// "_NET_WM_STATE_FULLSCREEN") itself, so that the program asks only for the
// state and sets no geometry of its own: under X11 the running window
// manager says so; other window systems always do.
bool WindowSystemKeepsState(const char *netState);
// The window is still shown on screen (mapped and not iconic in WM_STATE):
// a minimise the window manager ignored. False where nobody can tell.
bool ShownOnScreen(QWindow *window);

// Calls `taken` when the window manager took Alt+Space from the window and
// opens no window menu of its own (mutter run without a shell grabs the key
// for a menu only the shell draws); the window must be shown.
void WatchWindowMenuKey(QWindow *window, std::function<void()> taken);

// Places the window at screen pixels, which the window's own (scaled)
// coordinates cannot always name; false where there is no such call.
bool SetScreenGeometry(QWindow *window, const QRect &pixels);

// No task-bar entry for the window; call before it is first shown.
void SkipTaskbar(QWindow *window);

// The name window managers show for the window (switcher, lists, title)
// when it is not the window's text, which stays its WM_NAME: they read
// _NET_WM_NAME and _NET_WM_ICON_NAME first. Set again after each change
// of the window's title, which writes both.
void SetShownName(QWindow *window, const QString &name);

// Links a shown window to `parent` again, for the window manager as well:
// a parent whose native window was replaced leaves the link on the old one.
void RelinkTransient(QWindow *window, QWindow *parent);

// Puts `window` just under `above` where no window manager stacks them:
// a native window made anew would map over every other.
void StackBelow(QWindow *window, QWindow *above);

} // namespace windowing::native
