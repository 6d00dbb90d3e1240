#include "windowing/nativewindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QRect>
#include <QWindow>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace windowing::native {
namespace {

// _NET_WM_MOVERESIZE directions
constexpr quint32 kSizeTopLeft = 0; // then clockwise to kSizeLeft = 7
constexpr quint32 kMove = 8;
constexpr quint32 kSizeKeyboard = 9;
constexpr quint32 kMoveKeyboard = 10;
constexpr quint32 kCancel = 11;
constexpr quint32 kSourceApplication = 1;
constexpr quint32 kStateAdd = 1;

xcb_connection_t *g_probe = nullptr; // DisplayOpens's connection, until EndDisplayProbe

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t *Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_atom_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

bool Contains(const std::vector<xcb_atom_t> &atoms, xcb_atom_t atom)
{
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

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
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

Reply<xcb_query_pointer_reply_t> Pointer(xcb_connection_t *c)
{
    return Reply<xcb_query_pointer_reply_t>(xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr),
                                            &std::free);
}

} // namespace

bool DisplayOpens()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 =
        platform.startsWith("xcb") || (platform.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!x11 || qEnvironmentVariableIsEmpty("DISPLAY"))
        return true; // not ours to judge
    // The new connection first: an earlier probe may be the server's only client.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    EndDisplayProbe();
    g_probe = c;
    return true;
}

void EndDisplayProbe()
{
    if (g_probe)
        xcb_disconnect(g_probe);
    g_probe = nullptr;
}

bool WaylandDisplayOpens()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
        return false;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool opens = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return opens;
}

bool WindowManagerMovesWindows()
{
    xcb_connection_t *c = Connection();
    return c && Contains(Atoms(c, Root(c), Atom(c, "_NET_SUPPORTED")), Atom(c, "_NET_WM_MOVERESIZE"));
}

quint32 Direction(Qt::Edges edges)
{
    // Clockwise from the top-left corner, as the protocol numbers them.
    const Qt::Edges order[] = {Qt::TopEdge | Qt::LeftEdge,     Qt::TopEdge,    Qt::TopEdge | Qt::RightEdge,
                               Qt::RightEdge,                  Qt::BottomEdge | Qt::RightEdge,
                               Qt::BottomEdge,                 Qt::BottomEdge | Qt::LeftEdge,
                               Qt::LeftEdge};
    for (quint32 i = 0; i < std::size(order); ++i) {
        if (order[i] == edges)
            return kSizeTopLeft + i;
    }
    return kMove;
}

bool StartMoveResize(QWindow *window, Qt::Edges edges)
{
    xcb_connection_t *c = Connection();
    if (!c || !window || !WindowManagerMovesWindows())
        return false;
    const auto pointer = Pointer(c);
    if (!pointer)
        return false;
    // The pointer's own position, not one mapped through a window that has
    // just been moved: the manager measures the move from it.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    SendToRoot(c, xcb_window_t(window->winId()), Atom(c, "_NET_WM_MOVERESIZE"),
               {quint32(pointer->root_x), quint32(pointer->root_y), edges ? Direction(edges) : kMove, 1,
                kSourceApplication});
    return true;
}

bool StartKeyboardMoveResize(QWindow *window, bool resize)
{
    xcb_connection_t *c = Connection();
    if (!c || !window || !WindowManagerMovesWindows())
        return false;
    const auto pointer = Pointer(c);
    if (!pointer)
        return false;
    // The manager must be able to take the pointer and the keys.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    SendToRoot(c, xcb_window_t(window->winId()), Atom(c, "_NET_WM_MOVERESIZE"),
               {quint32(pointer->root_x), quint32(pointer->root_y), resize ? kSizeKeyboard : kMoveKeyboard, 0,
                kSourceApplication});
    return true;
}

void CancelMoveResize(QWindow *window)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return;
    SendToRoot(c, xcb_window_t(window->winId()), Atom(c, "_NET_WM_MOVERESIZE"), {0, 0, kCancel, 0, kSourceApplication});
}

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
    return pointer && (pointer->mask & XCB_BUTTON_MASK_1);
}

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
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    Reply<xcb_get_property_reply_t> state(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, wmState, wmState, 0, 2), nullptr), &std::free);
    constexpr quint32 kIconicState = 3;
    if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4)
        return true; // no manager set it: nobody made the window iconic
    return *static_cast<const quint32 *>(xcb_get_property_value(state.get())) != kIconicState;
}

bool SetScreenGeometry(QWindow *window, const QRect &pixels)
{
    xcb_connection_t *c = Connection();
    if (!c || !window)
        return false;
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
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}

} // namespace windowing::native
