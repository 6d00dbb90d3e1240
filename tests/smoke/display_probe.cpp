// display_probe: the reader asks whether the display opens before the
// application connects. Were that question's connection closed before the
// application's opens, a server with no other client (xvfb-run's, a bare
// server) would reset in between and refuse the application's connection,
// and the program would abort. The probe must hold its connection until
// EndDisplayProbe, and no longer. Clients are counted with X-Resource.
#include "windowing/nativewindow.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

int Clients(xcb_connection_t *c)
{
    xcb_res_query_clients_reply_t *reply = xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr);
    const int count = reply ? int(reply->num_clients) : -1;
    std::free(reply);
    return count;
}

int Fail(const char *what, int before, int now)
{
    std::fprintf(stderr, "display_probe: FAIL: %s (clients before %d, now %d)\n", what, before, now);
    return 1;
}

} // namespace

int main()
{
    xcb_connection_t *observer = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(observer) != 0) {
        std::fprintf(stderr, "display_probe: FAIL: no display to look at\n");
        return 1;
    }
    const int before = Clients(observer);
    if (before < 1)
        return Fail("the server does not count its clients", before, before);
    if (!windowing::native::DisplayOpens())
        return Fail("the display did not open", before, Clients(observer));
    if (const int now = Clients(observer); now != before + 1)
        return Fail("the probe's connection closed before the application has its own", before, now);
    windowing::native::EndDisplayProbe();
    // The server learns of a closed connection a little later.
    int now = Clients(observer);
    for (int i = 0; i < 500 && now != before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = Clients(observer);
    }
    if (now != before)
        return Fail("the probe's connection outlived EndDisplayProbe", before, now);
    xcb_disconnect(observer);
    std::printf("display_probe: the probe's connection is held until it is ended, then closed\n");
    return 0;
}
