/*
 * Talks to the X server directly, over the connection Qt already has, for window operations and
 * questions that go past Qt's own interface. The operations start at Connection(), which is null
 * off X11, and then do nothing or give a fixed answer. Requests to the window manager go as client
 * messages to the root window, while other changes are written to the window itself and flushed.
 * Two checks stand apart because they need no application object: they try whether an X11 or a
 * Wayland display can be reached at all. A native event filter follows focus and key state to
 * notice when the manager takes the window menu key.
 */
#include "windowing/nativewindow.h"

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QLibraryInfo>
#include <QRect>
#include <QString>
#include <QWindow>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace windowing::native {
namespace {

// _NET_WM_MOVERESIZE directions
constexpr quint32 kSizeTopLeft = 0; // then clockwise to kSizeLeft = 7
constexpr quint32 kMove = 8;
constexpr quint32 kSizeKeyboard = 9;
constexpr quint32 kMoveKeyboard = 10;
constexpr quint32 kCancel = 11;
// Source indication of the messages: the request comes from a normal application, not a pager.
constexpr quint32 kSourceApplication = 1;
constexpr quint32 kStateAdd = 1;

xcb_connection_t *g_probe = nullptr; // DisplayOpens's connection, until EndDisplayProbe

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter. A
// null reply means that the request failed.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Null before the application object exists and on platforms other than X11. The connection is
// Qt's, so it must not be disconnected here.
xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 0 makes the server create a name it does not know yet, so NONE comes back only when the
// request fails. Each call waits for the server's answer.
xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t Root(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The atoms of a property of type ATOM.
std::vector<xcb_atom_t> Atoms(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr),
        &std::free);
    // A property that is not set comes back with format 0 and so gives an empty list, as does one
    // of another type.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 12 bytes give 3 atoms.
    return std::vector<xcb_atom_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

bool Contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// A client message of format 32 has room for five values, so `data` must not hold more. Slots not
// given stay zero.
void SendToRoot(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, std::initializer_list<quint32> data)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (quint32 value : data)
        event.data.data32[i++] = value;
    // The window manager is the client that selects these substructure events on the root, so the
    // masks are what bring the message to it.
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

Reply<xcb_query_pointer_reply_t> Pointer(xcb_connection_t *c)
{
    return Reply<xcb_query_pointer_reply_t>(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr),
                                            &std::free);
}

std::string WindowManagerName(xcb_connection_t *c)
{
    // Reads the window id a manager publishes about itself. The property is on the root and names
    // a small window of the manager's own, which carries the name.
    const auto Window = [c](xcb_window_t of) -> xcb_window_t {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, of, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t check = Window(Root(c));
    if (check == XCB_WINDOW_NONE)
        return {};
    Reply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(c, xcb_get_property(c, 0, check, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 64),
                               nullptr),
        &std::free);
    if (!name || name->format != 8)
        return {};
    // Property data has no terminating zero, so the length has to be passed along.
    return std::string(static_cast<const char *>(xcb_get_property_value(name.get())),
                       size_t(xcb_get_property_value_length(name.get())));
}

// Finds the keys that produce one of `symbols` in any column of the keyboard map, whatever the
// shift level or group. No reply gives an empty list.
std::vector<xcb_keycode_t> KeycodesOf(xcb_connection_t *c, std::initializer_list<xcb_keysym_t> symbols)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr),
        &std::free);
    std::vector<xcb_keycode_t> codes;
    if (!reply || reply->keysyms_per_keycode == 0)
        return codes;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int per = reply->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    // The map is one row of `per` symbols per keycode. With a first keycode of 8 and 7 symbols a
    // row, keycode 65 is row 57 and has entries 399 to 405. The second condition stops before a
    // row that the reply does not hold completely.
    for (int code = 0; code < count && (code + 1) * per <= total; ++code) {
        for (int i = 0; i < per; ++i) {
            if (std::find(symbols.begin(), symbols.end(), syms[code * per + i]) != symbols.end()) {
                codes.push_back(xcb_keycode_t(first + code));
                // One match is enough; going on could list the same keycode twice.
                break;
            }
        }
    }
    return codes;
}

// The keys held as a KeymapNotify reports them (keycodes 8 to 255).
bool AnyHeld(const xcb_keymap_notify_event_t &keymap, const std::vector<xcb_keycode_t> &codes)
{
    // The event leaves out the byte for keycodes 0 to 7, hence the minus one: keycode 65 is bit 1
    // of keys[7]. The test for 8 keeps the index from going negative.
    return std::any_of(codes.begin(), codes.end(),
                       [&](xcb_keycode_t code) { return code >= 8 && (keymap.keys[code / 8 - 1] >> (code % 8)) & 1; });
}

// A manager's key binding grabs the keyboard on the focused window: focus
// goes out and in with the grab mode, and the keys held then follow in a
// KeymapNotify; the grab ends with focus back in with the ungrab mode.
class MenuKeyWatch : public QAbstractNativeEventFilter {
public:
    // The filter is made and installed on the first call, which needs a live application object;
    // WatchWindowMenuKey has made sure of one by then.
    static MenuKeyWatch &Instance()
    {
        static auto *watch = [] {
            auto *w = new MenuKeyWatch;
            qGuiApp->installNativeEventFilter(w);
            return w;
        }();
        return *watch;
    }

    void Add(QWindow *window, std::function<void()> taken)
    {
        // Drops entries whose window is gone and an earlier entry for this window, so a window has
        // one callback at most and a second call replaces the first.
        std::erase_if(watched_, [&](const Watched &w) { return !w.window || w.window == window; });
        watched_.push_back({window, xcb_window_t(window->winId()), std::move(taken)});
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        // The type tells what `message` points to, so it must be checked before the cast.
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit only marks events sent by another client and is masked off to get the
        // event's type.
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: FocusIn(*reinterpret_cast<const xcb_focus_in_event_t *>(event)); break;
        case XCB_KEYMAP_NOTIFY: Keymap(*reinterpret_cast<const xcb_keymap_notify_event_t *>(event)); break;
        default: break;
        }
        // False in every case: the filter only watches, and Qt still handles the event.
        return false;
    }

private:
    struct Watched {
        QPointer<QWindow> window;
        xcb_window_t id;
        std::function<void()> taken;
    };

    Watched *Find(xcb_window_t id)
    {
        for (Watched &w : watched_) {
            // An id counts only while its QWindow lives, since the server may give the id out
            // again later.
            if (w.window && w.id == id)
                return &w;
        }
        return nullptr;
    }

    void FocusIn(const xcb_focus_in_event_t &focus)
    {
        // Focus events with the pointer detail come from where the pointer is, not from a change
        // of the focus window itself.
        if (focus.detail == XCB_NOTIFY_DETAIL_POINTER || !Find(focus.event))
            return;
        // The sequence is grab, key state, ungrab. The grab notes the window and forgets an
        // earlier result, Keymap() decides whether the keys were the menu's, and the ungrab then
        // reports it.
        if (focus.mode == XCB_NOTIFY_MODE_GRAB) {
            grabbedOn_ = focus.event;
            taken_ = XCB_WINDOW_NONE;
        } else if (focus.mode == XCB_NOTIFY_MODE_UNGRAB && taken_ == focus.event) {
            // Cleared before the callback, so one grab is reported once even if the callback leads
            // to further focus events.
            taken_ = XCB_WINDOW_NONE;
            if (Watched *w = Find(focus.event))
                w->taken();
        }
    }

    void Keymap(const xcb_keymap_notify_event_t &keymap)
    {
        // The note is used up by the first key state that follows, so one that comes later for
        // another reason is not taken for the grab's.
        const xcb_window_t on = grabbedOn_;
        grabbedOn_ = XCB_WINDOW_NONE;
        xcb_connection_t *c = Connection();
        if (on == XCB_WINDOW_NONE || !c)
            return;
        // Looked up at the first grab and then kept; while no space key has been found, the next
        // grab tries again.
        if (spaces_.empty()) {
            spaces_ = KeycodesOf(c, {0x20});         // XK_space
            alts_ = KeycodesOf(c, {0xffe9, 0xffea}); // XK_Alt_L, XK_Alt_R
        }
        // The manager's name comes last because it costs several round trips, while the key tests
        // need none.
        if (AnyHeld(keymap, spaces_) && AnyHeld(keymap, alts_) && WindowManagerName(c) == "Mutter")
            taken_ = on;
    }

    std::vector<Watched> watched_;
    xcb_window_t grabbedOn_ = XCB_WINDOW_NONE;
    xcb_window_t taken_ = XCB_WINDOW_NONE;
    std::vector<xcb_keycode_t> spaces_, alts_;
};

} // namespace

// Calls `taken` when the manager's grab for Alt+Space on this window has ended, which is when the
// focus is back. Off X11, or when the window's attributes cannot be read, nothing is watched.
void WatchWindowMenuKey(QWindow *window, std::function<void()> taken)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return;
    // The keys held at the grab come only to a window that asks for them.
    const auto id = xcb_window_t(window->winId());
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    if (!attributes)
        return;
    // Setting the mask replaces this connection's whole selection, which Qt shares. The present
    // bits must be kept, or Qt would stop getting its own events for the window.
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    MenuKeyWatch::Instance().Add(window, std::move(taken));
}

// Tells whether an X11 start would find its display, using a connection of its own so that it can
// run before the application object exists. True also covers cases it does not examine, such as
// another platform or an empty DISPLAY.
bool DisplayOpens()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An explicit platform wins, and "xcb:" with options counts as well. With none given, X11 is
    // assumed only if no Wayland display is named.
    const bool x11 =
        platform.startsWith("xcb") || (platform.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!x11 || qEnvironmentVariableIsEmpty("DISPLAY"))
        return true; // not ours to judge
    // The new connection first: an earlier probe may be the server's only client.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, so the error has to be asked for and the
    // object still released.
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    // The earlier probe goes only now that the new one stands; when the attempt fails, it is left
    // open.
    EndDisplayProbe();
    g_probe = c;
    return true;
}

void EndDisplayProbe()
{
    if (g_probe)
        xcb_disconnect(g_probe);
    // Cleared so that a second call does nothing.
    g_probe = nullptr;
}

// True when Qt has a Wayland platform plugin and something accepts connections on the compositor's
// socket. The plugin is checked first, since a reachable compositor is of no use without it.
bool WaylandDisplayOpens()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
        return false;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    // An absolute path is used as it stands; a plain name belongs to the runtime folder, so
    // "wayland-1" with /run/user/1000 gives /run/user/1000/wayland-1.
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    // A path that fills the whole array is refused too, which leaves room for the terminating zero
    // from the zeroed structure.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting is the whole test: nothing is sent, and the socket is closed whatever the result.
    const bool opens = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return opens;
}

// Reads the manager's list of supported features afresh on each call, so a manager replaced while
// the program runs is taken into account.
bool WindowManagerMovesWindows()
{
    xcb_connection_t *c = Connection();
    return c && Contains(Atoms(c, Root(c), Atom(c, "_NET_SUPPORTED")), Atom(c, "_NET_WM_MOVERESIZE"));
}

// Decided by the manager's name alone: an exact "Weston WM" gives true, and another name, no
// manager or no X11 connection gives false.
bool UtilityWindowsStayInactive()
{
    xcb_connection_t *c = Connection();
    if (!c)
        return false;
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    Reply<xcb_get_property_reply_t> owner(
        xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), check, XCB_ATOM_WINDOW, 0, 1), nullptr), &std::free);
    if (!owner || owner->format != 32 || xcb_get_property_value_length(owner.get()) < 4)
        return false;
    const auto manager = *static_cast<const xcb_window_t *>(xcb_get_property_value(owner.get()));
    Reply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, manager, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), 0, 64), nullptr),
        &std::free);
    if (!name || name->format != 8)
        return false;
    const QByteArray text(static_cast<const char *>(xcb_get_property_value(name.get())),
                          xcb_get_property_value_length(name.get()));
    return text == "Weston WM";
}

quint32 Direction(Qt::Edges edges)
{
    // Clockwise from the top-left corner, as the protocol numbers them.
    const Qt::Edges order[] = {
        Qt::TopEdge | Qt::LeftEdge,     Qt::TopEdge,    Qt::TopEdge | Qt::RightEdge,   Qt::RightEdge,
        Qt::BottomEdge | Qt::RightEdge, Qt::BottomEdge, Qt::BottomEdge | Qt::LeftEdge, Qt::LeftEdge};
    // The index is the protocol's number: bottom with right is entry 4, so 4 is returned.
    // Combinations not in the table, such as left with right, come out as a move.
    for (quint32 i = 0; i < std::size(order); ++i) {
        if (order[i] == edges)
            return kSizeTopLeft + i;
    }
    return kMove;
}

namespace {

// Hands a move or resize to the window manager from where the pointer really
// is (not a point mapped through a window that has just been moved: the
// manager measures the move from it), after letting go of the pointer (and,
// for the keyboard forms, of the keys) so that the manager can take them.
bool SendMoveResize(QWindow *window, quint32 direction, quint32 button, bool releaseKeys)
{
    xcb_connection_t *c = Connection();
    if (!c || !window || !WindowManagerMovesWindows())
        return false;
    const auto pointer = Pointer(c);
    if (!pointer)
        return false;
    // The manager cannot grab the pointer while this client holds it. Requests of one connection
    // are handled in order, so the release takes effect before the message goes out.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    if (releaseKeys)
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    SendToRoot(c, xcb_window_t(window->winId()), Atom(c, "_NET_WM_MOVERESIZE"),
               {quint32(pointer->root_x), quint32(pointer->root_y), direction, button, kSourceApplication});
    // True means that the request was sent, not that the manager acted on it.
    return true;
}

} // namespace

bool StartMoveResize(QWindow *window, Qt::Edges edges)
{
    // Button 1 is the left one, whose release ends the drag. No edges means a move.
    return SendMoveResize(window, edges ? Direction(edges) : kMove, 1, false);
}

bool StartKeyboardMoveResize(QWindow *window, bool resize)
{
    // No button is involved, hence 0. The keyboard is released as well, because the manager has to
    // read the arrow keys itself.
    return SendMoveResize(window, resize ? kSizeKeyboard : kMoveKeyboard, 0, true);
}

void CancelMoveResize(QWindow *window)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return;
    // Only the direction matters for a cancel, so the pointer position is left at zero.
    SendToRoot(c, xcb_window_t(window->winId()), Atom(c, "_NET_WM_MOVERESIZE"), {0, 0, kCancel, 0, kSourceApplication});
}

// Tests by trying to take the keyboard for a moment. What cannot be determined counts as taken: no
// connection, no window, no reply, or a grab refused for another reason, such as a window that is
// not viewable.
bool KeyboardTakenByWindowManager(QWindow *window)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return true;
    // A grab of our own succeeds only while nobody else holds the keyboard.
    Reply<xcb_grab_keyboard_reply_t> grab(
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, xcb_window_t(window->winId()), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    if (!grab)
        return true;
    if (grab->status == XCB_GRAB_STATUS_SUCCESS) {
        // Given back at once and flushed, so that the test does not keep the keys from other
        // clients. This also ends a keyboard grab the connection had before the call.
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        return false;
    }
    return true;
}

bool LeftButtonHeld()
{
    xcb_connection_t *c = Connection();
    if (!c)
        return false;
    const auto pointer = Pointer(c);
    // Asks the server for the present state, which can be ahead of the mouse events Qt has handled
    // so far.
    return pointer && (pointer->mask & XCB_BUTTON_MASK_1);
}

// On X11 a state such as a maximized one depends on the manager, so its list of supported features
// is asked. Other platforms are taken to keep it.
bool WindowSystemKeepsState(const char *netState)
{
    if (QGuiApplication::platformName() != u"xcb")
        return true;
    xcb_connection_t *c = Connection();
    return c && Contains(Atoms(c, Root(c), Atom(c, "_NET_SUPPORTED")), Atom(c, netState));
}

bool ShownOnScreen(QWindow *window)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return false;
    const auto id = xcb_window_t(window->winId());
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &std::free);
    // Viewable means that the window and its ancestors are mapped, so a window inside an unmapped
    // frame fails here.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    Reply<xcb_get_property_reply_t> state(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, wmState, wmState, 0, 2), nullptr), &std::free);
    // ICCCM's number for an iconic window; the first value of WM_STATE holds the state.
    constexpr quint32 kIconicState = 3;
    if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4)
        return true; // no manager set it: nobody made the window iconic
    return *static_cast<const quint32 *>(xcb_get_property_value(state.get())) != kIconicState;
}

// Works in the server's pixels, not in Qt's scaled units. True means that the request was sent; a
// window manager may still place the window differently.
bool SetScreenGeometry(QWindow *window, const QRect &pixels)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return false;
    // The values must follow the order of the mask bits. A negative position survives the cast,
    // because the server reads the low 16 bits as signed: -5 is sent as 0xFFFFFFFB and read as -5.
    const uint32_t values[] = {uint32_t(pixels.x()), uint32_t(pixels.y()), uint32_t(pixels.width()),
                               uint32_t(pixels.height())};
    xcb_configure_window(c, xcb_window_t(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
    return true;
}

void SkipTaskbar(QWindow *window)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    // Once a window is mapped, its state property belongs to the manager, and a client may only
    // ask for a change.
    if (window->isVisible()) {
        SendToRoot(c, id, state, {kStateAdd, skip, 0, kSourceApplication});
        return;
    }
    // Before the first map the client sets the property itself; Qt keeps
    // the atoms it finds there when it adds its own.
    std::vector<xcb_atom_t> atoms = Atoms(c, id, state);
    if (Contains(atoms, skip))
        return;
    atoms.push_back(skip);
    // Replaces the whole property, which is why the atoms already there were read first and are
    // written back with the new one.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}

// Writes the name into the window's properties only; the title kept by the QWindow stays as it
// was.
void SetShownName(QWindow *window, const QString &name)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const QByteArray utf8 = name.toUtf8();
    const xcb_atom_t type = Atom(c, "UTF8_STRING");
    // Format 8 counts bytes, so the size is that of the UTF-8 text and not the number of
    // characters.
    for (const char *property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, property), type, 8, uint32_t(utf8.size()),
                            utf8.constData());
    xcb_flush(c);
}

} // namespace windowing::native

namespace windowing::native {

// Makes `parent` the owner of `window`, also when the window is already on screen. Qt's own record
// is set first, so it holds even where the X11 part below does not apply.
void RelinkTransient(QWindow *window, QWindow *parent)
{
    if (!window || !parent)
        return;
    window->setTransientParent(parent);
    xcb_connection_t *c = Connection();
    // winId() would create a missing native window, so both must exist before it is called.
    if (!c || !window->handle() || !parent->handle())
        return;
    // Qt writes the link only when it maps the window.
    const auto owner = xcb_window_t(parent->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    xcb_flush(c);
}

} // namespace windowing::native

namespace windowing::native {

// Puts `window` directly under `above` in the stacking order. Both need a native window already,
// or nothing happens.
void StackBelow(QWindow *window, QWindow *above)
{
    xcb_connection_t *c = Connection();
    if (!c || !window || !above || !window->handle() || !above->handle())
        return;
    const auto id = xcb_window_t(window->winId());
    const auto sibling = xcb_window_t(above->winId());
    // Only between windows of the root itself: a manager's frame holds the
    // window otherwise, and the manager keeps a transient above its owner.
    const xcb_window_t root = Root(c);
    for (const xcb_window_t of : {id, sibling}) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, of), nullptr), &std::free);
        // One window with another parent, or one failed query, gives up the whole request.
        if (!tree || tree->parent != root)
            return;
    }
    // Sibling comes before stack mode, as their mask bits do; the server pairs values with bits in
    // that order.
    const uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(c);
}

} // namespace windowing::native
