#pragma once

// How long a program's UI thread leaves its windows unanswered, seen from
// outside: _NET_WM_PING client messages sent to one of its windows every
// few milliseconds, each answered by the program's UI thread on the root
// window (as a window manager would get it). With no window manager on the
// screen the answers come to this probe's own root-window listener.
#include "screenwatch.h"

#include <vector>

class UiStallProbe {
public:
    UiStallProbe(); // a display connection of its own; Ok() says whether that worked
    ~UiStallProbe();
    UiStallProbe(const UiStallProbe &) = delete;
    UiStallProbe &operator=(const UiStallProbe &) = delete;

    bool Ok() const { return display_ != nullptr; }

    // Whether `window` lists _NET_WM_PING in its WM_PROTOCOLS.
    bool Answers(unsigned long window);

    // A ping sent and how long its answer took.
    struct Wait {
        BenchClock::time_point sentAt;
        double ms;
    };
    struct Result {
        Wait longest{{}, -1};
        // Each stall longer than the bound asked for, by the first ping it held.
        std::vector<Wait> stalls;
        int sent = 0, answered = 0;
    };
    // Pings `window` every `intervalMs` until `until`, then waits up to
    // `graceMs` for the answers still due; a ping never answered counts as
    // waiting until the probe gave up.
    Result Probe(unsigned long window, BenchClock::time_point until, int intervalMs, int graceMs, double stallMs);

private:
    struct _XDisplay *display_ = nullptr; // NOLINT(bugprone-reserved-identifier): Xlib names Display so
    unsigned long protocols_ = 0, ping_ = 0;
};
