/*
 * Samples the X root window by hashing a rectangle's pixels, and reads process memory from /proc.
 * HashOf is the base: PaintedAfter and UntilShows call it in a loop and compare hashes, never
 * pixels. One shared memory segment is kept between calls and replaced when the rectangle's size
 * changes, so the object holds state and needs an open display before anything but Ok() is called.
 * The memory functions at the end stand apart from the display.
 */
#include "screenwatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

#include <dirent.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(2);

// The result differs from a bytewise hash of the same data, so compare it only with values from
// this function. Twenty bytes take two rounds of eight, then four single bytes.
std::uint64_t Fnv(const char *data, size_t size)
{
    // Eight bytes at a time: the frames are large and polled often.
    std::uint64_t hash = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    for (; i < size; ++i)
        hash = (hash ^ std::uint8_t(data[i])) * 1099511628211ull;
    return hash;
}

} // namespace

// The segment the X server writes pixels into, with the size it was made for; the position is not
// part of it, so a moved rectangle of equal size reuses it.
struct ScreenWatch::Shm {
    XShmSegmentInfo info{};
    XImage *image = nullptr;
    int width = 0, height = 0;
};

ScreenWatch::ScreenWatch() { display_ = XOpenDisplay(nullptr); }

ScreenWatch::~ScreenWatch()
{
    // Goes before XCloseDisplay, because detaching needs the connection.
    ReleaseShm();
    if (display_)
        XCloseDisplay(display_);
}

void ScreenWatch::ReleaseShm()
{
    if (!shm_)
        return;
    XShmDetach(display_, &shm_->info);
    // Frees only the image structure for a shared memory image; the pixels belong to the segment,
    // which the next two calls detach and remove.
    XDestroyImage(shm_->image);
    shmdt(shm_->info.shmaddr);
    shmctl(shm_->info.shmid, IPC_RMID, nullptr);
    delete shm_;
    shm_ = nullptr;
}

std::uint64_t ScreenWatch::HashOf(const Rect &rect)
{
    const int screen = DefaultScreen(display_);
    if (XShmQueryExtension(display_) && (!shm_ || shm_->width != rect.width || shm_->height != rect.height)) {
        ReleaseShm();
        shm_ = new Shm;
        shm_->width = rect.width;
        shm_->height = rect.height;
        shm_->image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                                      ZPixmap, nullptr, &shm_->info, rect.width, rect.height);
        shm_->info.shmid = shmget(IPC_PRIVATE, size_t(shm_->image->bytes_per_line) * rect.height, IPC_CREAT | 0600);
        shm_->info.shmaddr = shm_->image->data = static_cast<char *>(shmat(shm_->info.shmid, nullptr, 0));
        shm_->info.readOnly = False;
        XShmAttach(display_, &shm_->info);
    }
    if (shm_) {
        XShmGetImage(display_, RootWindow(display_, screen), shm_->image, rect.x, rect.y, AllPlanes);
        // Covers whole rows as stored, bytes_per_line times height, so the hash depends on the
        // rectangle's size as well as its pixels.
        return Fnv(shm_->image->data, size_t(shm_->image->bytes_per_line) * rect.height);
    }
    // Without the shared memory extension the pixels travel over the connection, in a new image
    // for each call.
    XImage *image = XGetImage(display_, RootWindow(display_, screen), rect.x, rect.y, unsigned(rect.width),
                              unsigned(rect.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const std::uint64_t hash = Fnv(image->data, size_t(image->bytes_per_line) * rect.height);
    XDestroyImage(image);
    return hash;
}

double ScreenWatch::PaintedAfter(const Rect &rect, BenchClock::time_point start, std::uint64_t before, int settleMs,
                                 int timeoutMs, std::vector<Frame> *frames)
{
    std::vector<Frame> seen;
    const auto settle = std::chrono::milliseconds(settleMs);
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (BenchClock::now() < deadline) {
        const std::uint64_t hash = HashOf(rect);
        const auto now = BenchClock::now();
        // An entry is added only when the hash changes, so last.at is the moment the present
        // picture began, not the latest poll.
        if (seen.empty() || seen.back().hash != hash)
            seen.push_back({now, hash});
        const Frame &last = seen.back();
        if (last.hash != before && now - last.at >= settle) {
            if (frames)
                *frames = seen;
            // The settled picture may have shown earlier. With A seen at 120 ms, B at 300 and A
            // again at 320, a 500 ms settle ends near 820 and the result is 120: neither the
            // settling time nor the brief B counts.
            for (const Frame &frame : seen)
                if (frame.hash == last.hash)
                    return MsBetween(start, frame.at);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (frames)
        *frames = seen;
    // Settling must end before the deadline too: with 20000 and 500 ms, a picture that first
    // appears at 19800 still gives -1.
    return -1;
}

double ScreenWatch::UntilShows(const Rect &rect, BenchClock::time_point start, std::uint64_t pixels, int timeoutMs)
{
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (BenchClock::now() < deadline) {
        // One match is enough, with no settling, so the time is that of the poll that saw it.
        if (HashOf(rect) == pixels)
            return MsBetween(start, BenchClock::now());
        std::this_thread::sleep_for(kPollInterval);
    }
    return -1;
}

bool ScreenWatch::FindWindow(pid_t pid, bool (*accept)(const Rect &), unsigned long *found, Rect *geometry)
{
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
        return false;
    bool ok = false;
    for (unsigned i = 0; i < count && !ok; ++i) {
        XWindowAttributes attributes;
        // Children of the root have their position relative to it, so x and y below are screen
        // coordinates.
        if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &rest,
                               &data) == Success &&
            data && items == 1) {
            // Xlib hands back 32-bit properties as an array of long, whatever the size of long,
            // hence the cast.
            const long owner = *reinterpret_cast<long *>(data);
            const Rect rect{attributes.x, attributes.y, attributes.width, attributes.height};
            if (owner == pid && (!accept || accept(rect))) {
                *found = children[i];
                *geometry = rect;
                ok = true;
            }
        }
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return ok;
}

unsigned long ScreenWatch::WaitForWindow(pid_t pid, int timeoutMs, bool (*accept)(const Rect &), Rect *geometry,
                                         BenchClock::time_point *mappedAt)
{
    // Counted from this call, unlike the two polls above, which count from the caller's `start`.
    const auto deadline = BenchClock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned long window = 0;
    while (BenchClock::now() < deadline) {
        if (FindWindow(pid, accept, &window, geometry)) {
            *mappedAt = BenchClock::now();
            return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return 0;
}

BenchClock::time_point ScreenWatch::Click(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    // No reply is awaited, so without the flush the press could stay in Xlib's buffer through the
    // sleep and reach the server together with the release.
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    return BenchClock::now();
}

void ScreenWatch::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

namespace {

// The "Pss:" and "Rss:" figures of a process's memory map, in bytes.
std::pair<long long, long long> MemoryOf(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long long pss = 0, rss = 0;
    // Each round takes a line's first word and skips the rest, which also passes over the address
    // line at the top. Keys must match whole, so "Pss_Anon:" is not taken for "Pss:". A file that
    // can't be opened leaves both at 0.
    while (rollup >> key) {
        if (key == "Pss:")
            rollup >> pss;
        else if (key == "Rss:")
            rollup >> rss;
        rollup.ignore(1 << 16, '\n');
    }
    // The kernel gives these in units of 1024 bytes: 2048 becomes 2097152.
    return {pss * 1024, rss * 1024};
}

ProcessPss ProcessOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    const auto [pss, rss] = MemoryOf(pid);
    return {pid, name, pss, rss};
}

} // namespace

std::vector<ProcessPss> TreeProcesses(pid_t pid, pid_t except)
{
    if (pid == except)
        return {};
    // `pid` first, before the scan of every process (milliseconds): a figure
    // taken at a moment is its own.
    std::vector<ProcessPss> tree{ProcessOf(pid)};
    // Parents of every process, then `pid`'s descendants.
    std::multimap<pid_t, pid_t> children;
    if (DIR *proc = opendir("/proc")) {
        while (dirent *entry = readdir(proc)) {
            // Entries that aren't processes, such as "meminfo", turn into 0 and are skipped.
            const pid_t child = pid_t(std::atoi(entry->d_name));
            if (child <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The name stands in parentheses and may itself hold spaces or parentheses, so the
            // last one ends it: "7 (a) b) S 3" leaves "S 3", state then parent.
            const size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t parent = 0;
            rest >> state >> parent;
            children.emplace(parent, child);
        }
        closedir(proc);
    }
    std::vector<pid_t> todo{pid};
    while (!todo.empty()) {
        const pid_t next = todo.back();
        todo.pop_back();
        if (next != pid)
            tree.push_back(ProcessOf(next));
        auto [from, to] = children.equal_range(next);
        // Leaving `except` off the list also leaves out its descendants, since they are reached
        // only through it. The default -1 matches no process.
        for (auto it = from; it != to; ++it)
            if (it->second != except)
                todo.push_back(it->second);
    }
    return tree;
}

long long TreeMemory(pid_t pid, pid_t except)
{
    // Adds the proportional sizes, not `rss`: a page shared within the tree is split among its
    // users, so the sum doesn't count it several times.
    long long total = 0;
    for (const ProcessPss &process : TreeProcesses(pid, except))
        total += process.bytes;
    return total;
}
