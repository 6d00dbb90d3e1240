#include "uistallprobe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>

namespace {

// A window that goes away while it is pinged is an error on this
// connection, not a reason for Xlib to end the benchmark.
Display *probeDisplay = nullptr;
XErrorHandler previousHandler = nullptr;

int IgnoreProbeErrors(Display *display, XErrorEvent *error)
{
    if (display == probeDisplay || !previousHandler)
        return 0;
    return previousHandler(display, error);
}

constexpr double kSameAnswerMs = 5; // answers of one stall come within this of each other

// The first ping of each stall longer than `stallMs`: while the UI thread is
// held, every ping is answered at its end within a few milliseconds of the
// others; a ping answered well after the one before it waited for a stall
// of its own.
std::vector<UiStallProbe::Wait> Stalls(const std::vector<UiStallProbe::Wait> &waits, double stallMs)
{
    const auto answered = [&](size_t i) { return MsBetween(waits[0].sentAt, waits[i].sentAt) + waits[i].ms; };
    std::vector<UiStallProbe::Wait> stalls;
    for (size_t i = 0; i < waits.size(); ++i)
        if (waits[i].ms > stallMs && (i == 0 || answered(i) - answered(i - 1) > kSameAnswerMs))
            stalls.push_back(waits[i]);
    return stalls;
}

} // namespace

UiStallProbe::UiStallProbe()
{
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        return;
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    // Qt sends its answers to the root window's structure (and redirect) listeners.
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    probeDisplay = display_;
    previousHandler = XSetErrorHandler(IgnoreProbeErrors);
}

UiStallProbe::~UiStallProbe()
{
    if (!display_)
        return;
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    probeDisplay = nullptr;
    XCloseDisplay(display_);
}

bool UiStallProbe::Answers(unsigned long window)
{
    Atom *atoms = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display_, window, &atoms, &count))
        return false;
    const bool found = std::find(atoms, atoms + count, Atom(ping_)) != atoms + count;
    XFree(atoms);
    return found;
}

UiStallProbe::Result UiStallProbe::Probe(unsigned long window, BenchClock::time_point until, int intervalMs,
                                         int graceMs, double stallMs)
{
    Result result;
    std::vector<Wait> waits; // one a ping, negative until answered
    const auto interval = std::chrono::milliseconds(intervalMs);
    const auto giveUp = until + std::chrono::milliseconds(graceMs);
    auto nextPing = BenchClock::now();
    for (;;) {
        const auto now = BenchClock::now();
        if (now < until && now >= nextPing) {
            // The ping's number rides in a field the answer copies back and no one reads.
            XEvent ping{};
            ping.xclient.type = ClientMessage;
            ping.xclient.window = window;
            ping.xclient.message_type = protocols_;
            ping.xclient.format = 32;
            ping.xclient.data.l[0] = long(ping_);
            ping.xclient.data.l[1] = CurrentTime;
            ping.xclient.data.l[2] = long(window);
            ping.xclient.data.l[3] = long(waits.size());
            waits.push_back({BenchClock::now(), -1});
            XSendEvent(display_, window, False, NoEventMask, &ping);
            XFlush(display_);
            ++result.sent;
            nextPing += interval;
        }
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            const XClientMessageEvent &answer = event.xclient;
            if (event.type != ClientMessage || answer.message_type != protocols_ || answer.data.l[0] != long(ping_) ||
                answer.data.l[2] != long(window))
                continue;
            const long number = answer.data.l[3];
            if (number < 0 || size_t(number) >= waits.size() || waits[size_t(number)].ms >= 0)
                continue;
            waits[size_t(number)].ms = MsBetween(waits[size_t(number)].sentAt, BenchClock::now());
            ++result.answered;
        }
        const auto after = BenchClock::now();
        if ((result.answered == result.sent && after >= until) || after >= giveUp)
            break;
        const auto wake = after < until ? std::min(nextPing, until) : giveUp;
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wake - after).count();
        pollfd socket{ConnectionNumber(display_), POLLIN, 0};
        poll(&socket, 1, int(std::max<long long>(0, waitMs)));
    }
    for (Wait &wait : waits) {
        if (wait.ms < 0) // never answered: it waited at least until the probe gave up
            wait.ms = MsBetween(wait.sentAt, giveUp);
        if (wait.ms > result.longest.ms)
            result.longest = wait;
    }
    result.stalls = Stalls(waits, stallMs);
    return result;
}
