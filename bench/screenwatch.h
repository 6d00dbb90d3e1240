#pragma once

// Watching the X screen from outside the programs measured: a rectangle's
// pixels polled every few milliseconds, top-level windows of a process, a
// mouse click as the X server gets it, and processes' memory from /proc.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double MsBetween(BenchClock::time_point from, BenchClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// One frame of a rectangle: when it was seen and a hash of its pixels.
struct Frame {
    BenchClock::time_point at;
    std::uint64_t hash;
};

class ScreenWatch {
public:
    ScreenWatch(); // opens $DISPLAY; Ok() says whether that worked
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    bool Ok() const { return display_ != nullptr; }

    std::uint64_t HashOf(const Rect &rect);

    // Polls `rect` from `start` until its pixels differ from `before` and
    // then stay unchanged for `settleMs`, or `timeoutMs` passes. The time
    // it was painted is the first frame that shows what it settled on.
    // Negative when it never settled.
    double PaintedAfter(const Rect &rect, BenchClock::time_point start, std::uint64_t before, int settleMs,
                        int timeoutMs, std::vector<Frame> *frames = nullptr);

    // Polls `rect` from `start` until it shows `pixels` (learnt from a
    // settled run), so that a blank frame on the way does not pass for
    // them; ms from `start`, negative when they never came.
    double UntilShows(const Rect &rect, BenchClock::time_point start, std::uint64_t pixels, int timeoutMs);

    // The first viewable top-level window of process `pid` for which `accept`
    // holds, polled until `timeoutMs`; 0 when none came.
    unsigned long WaitForWindow(pid_t pid, int timeoutMs, bool (*accept)(const Rect &), Rect *geometry,
                                BenchClock::time_point *mappedAt);

    // A left click at a screen point: press, then release; the release's time.
    BenchClock::time_point Click(int x, int y);
    // The pointer moved to a screen point, nothing pressed.
    void MovePointer(int x, int y);

private:
    bool FindWindow(pid_t pid, bool (*accept)(const Rect &), unsigned long *window, Rect *geometry);

    struct _XDisplay *display_ = nullptr; // NOLINT(bugprone-reserved-identifier): Xlib names Display so
    struct Shm;
    void ReleaseShm();
    Shm *shm_ = nullptr;
};

// A process and its memory in bytes: proportional set size, and resident
// set size (the pages it shares counted whole).
struct ProcessPss {
    pid_t pid;
    std::string name;
    long long bytes;
    long long rss;
};

// `pid` and every process below it, with their memory; the processes from
// `except` down are left out.
std::vector<ProcessPss> TreeProcesses(pid_t pid, pid_t except = -1);
// Their proportional set sizes' sum.
long long TreeMemory(pid_t pid, pid_t except = -1);
