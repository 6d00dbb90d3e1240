// Start-up figures: the reader started as a user starts it against bare
// programs doing the same job, interleaved run by run, the order of the two
// sides alternating.
#include "screenfigures.h"

#include <cstdio>
#include <functional>
#include <thread>

namespace {

constexpr Rect kTitleRect{101, 74, 835, 610};
constexpr int kButtonX = 101 + 288 + 108, kButtonY = 74 + 368 + 56; // centre of "Открыть!"
constexpr int kReadingMs = 1500; // the title window is read before its button is pressed
// "Открыть!" on the screen: once it shows, a user can press it.
constexpr Rect kButtonRect{101 + 288, 74 + 368, 216, 112};
constexpr int kAsideX = 1900, kAsideY = 1190; // the pointer off every window, so nothing shows it hovering

// Learnt from a first run: where the reader's windows are and how its
// button looks once it is painted.
struct StartGeometry {
    Rect main;              // the main window as mapped
    Rect view;              // its page view, within it
    std::uint64_t button{}; // kButtonRect's pixels
};

struct StartRun {
    double titlePainted = -1, mainMapped = -1, introPainted = -1;
};

// The page view's rectangle of a main window mapped at `main`.
Rect ViewIn(const Rect &main, const StartGeometry &geometry)
{
    return {main.x + geometry.view.x, main.y + geometry.view.y, geometry.view.width, geometry.view.height};
}

// The reader started; its title window read for a while, then "Открыть!"
// clicked. With `learn`, what the title window and the main window look
// like is kept in `geometry`.
StartRun StartReaderRead(ScreenWatch &watch, const std::string &reader, const std::string &course,
                         StartGeometry &geometry, bool learn)
{
    StartRun run;
    watch.MovePointer(kAsideX, kAsideY);
    const std::uint64_t background = watch.HashOf(kTitleRect);
    const auto start = BenchClock::now();
    ChildProcess process({reader}, course);
    Rect main;
    BenchClock::time_point mapped;
    if (!watch.WaitForWindow(process.Pid(), kTimeoutMs, IsMainWindow, &main, &mapped))
        return run;
    run.mainMapped = MsBetween(start, mapped);
    run.titlePainted = watch.PaintedAfter(kTitleRect, start, background, kSettleMs, kTimeoutMs);
    if (learn && run.titlePainted >= 0) {
        geometry.main = main;
        geometry.button = watch.HashOf(kButtonRect);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadingMs));
    const Rect view = ViewIn(main, geometry);
    const std::uint64_t before = watch.HashOf(view);
    const auto released = watch.Click(kButtonX, kButtonY);
    run.introPainted = watch.PaintedAfter(view, released, before, kSettleMs, kTimeoutMs);
    return run;
}

// The reader started and "Открыть!" clicked as soon as it shows as it does
// once the title window has settled; start -> introduction painted.
double StartReaderAtOnce(ScreenWatch &watch, const std::string &reader, const std::string &course,
                         const StartGeometry &geometry)
{
    watch.MovePointer(kAsideX, kAsideY);
    const auto start = BenchClock::now();
    ChildProcess process({reader}, course);
    const auto deadline = start + std::chrono::milliseconds(kTimeoutMs);
    while (watch.HashOf(kButtonRect) != geometry.button) {
        if (BenchClock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Rect view = ViewIn(geometry.main, geometry);
    const std::uint64_t before = watch.HashOf(view);
    watch.Click(kButtonX, kButtonY);
    return watch.PaintedAfter(view, start, before, kSettleMs, kTimeoutMs);
}

// `program` is bare_window, or bare_engine_window for the engine's own share.
StartRun StartBare(ScreenWatch &watch, const std::string &program, const Rect &main)
{
    StartRun run;
    const std::uint64_t background = watch.HashOf(kTitleRect);
    const auto start = BenchClock::now();
    ChildProcess process({BenchDir() + "/" + program, TEXTBOOK_BANNER, std::to_string(main.x), std::to_string(main.y),
                          std::to_string(main.width), std::to_string(main.height)},
                         "");
    Rect window;
    BenchClock::time_point mapped;
    if (!watch.WaitForWindow(process.Pid(), kTimeoutMs, IsMainWindow, &window, &mapped))
        return run;
    run.mainMapped = MsBetween(start, mapped);
    run.titlePainted = watch.PaintedAfter(kTitleRect, start, background, kSettleMs, kTimeoutMs);
    return run;
}

// bare_view started with the page: start -> page painted.
double StartBareView(ScreenWatch &watch, const Rect &area, const QUrl &page)
{
    const std::uint64_t background = watch.HashOf(area);
    const auto start = BenchClock::now();
    ChildProcess process({BenchDir() + "/bare_view", std::to_string(area.x), std::to_string(area.y),
                          std::to_string(area.width), std::to_string(area.height), BareLoad(page)},
                         "");
    return watch.PaintedAfter(area, start, background, kSettleMs, kTimeoutMs);
}

} // namespace

void MeasureStartUp(ScreenWatch &watch, const std::vector<Page> &pages, const std::string &course, int runs,
                    BenchTable &table)
{
    const std::string reader = BenchDir() + "/../textbook";
    StartGeometry geometry;
    geometry.view = StartReaderView(course)->Offset(); // where the page view sits in the main window
    geometry.main.x = -1;
    StartReaderRead(watch, reader, course, geometry, true); // warms the caches; not counted
    if (geometry.main.x < 0) {
        std::fprintf(stderr, "bench_screen: the reader's main window did not come\n");
        return;
    }
    const Rect bareArea{kBareX, kBareY, geometry.view.width, geometry.view.height};
    // Below the warmed view: a fresh one must not start over a page it is to show.
    const Rect freshArea{kBareX, kBareY + geometry.view.height + 50, geometry.view.width, geometry.view.height};
    auto bare = StartBareView(bareArea, pages[1].file); // warmed for the pre-loaded introduction
    std::vector<double> oursTitle, oursMapped, oursIntro, oursAtOnce;
    std::vector<double> bareTitle, bareMapped, bareIntro, bareAtOnce, floorTitle, floorMapped;
    for (int run = 0; run < runs; ++run) {
        StartRun ours, plain, floor;
        double atOnce = -1, bareStarted = -1, barePreloaded = -1;
        std::vector<std::function<void()>> steps = {
            [&] { ours = StartReaderRead(watch, reader, course, geometry, false); },
            [&] { atOnce = StartReaderAtOnce(watch, reader, course, geometry); },
        };
        std::vector<std::function<void()>> bareSteps = {
            [&] { plain = StartBare(watch, "bare_window", geometry.main); },
            [&] { floor = StartBare(watch, "bare_engine_window", geometry.main); },
            [&] {
                PaintedAfterCommand(watch, *bare, BareLoad(pages[1].file)); // away from the introduction
                barePreloaded = PaintedAfterCommand(watch, *bare, BareLoad(pages[0].file));
            },
            [&] { bareStarted = StartBareView(watch, freshArea, pages[0].file); },
        };
        if (run % 2)
            steps.swap(bareSteps);
        for (const auto &step : steps)
            step();
        for (const auto &step : bareSteps)
            step();
        const std::pair<std::vector<double> *, double> samples[] = {
            {&oursTitle, ours.titlePainted},   {&oursMapped, ours.mainMapped},
            {&oursIntro, ours.introPainted},   {&oursAtOnce, atOnce},
            {&bareTitle, plain.titlePainted},  {&bareMapped, plain.mainMapped},
            {&floorTitle, floor.titlePainted}, {&floorMapped, floor.mainMapped},
            {&bareIntro, barePreloaded},       {&bareAtOnce, bareStarted}};
        for (const auto &[into, value] : samples)
            into->push_back(value);
        std::printf("  run %d: title %.0f/%.0f/%.0f ms, mapped %.0f/%.0f/%.0f ms, introduction pre-loaded "
                    "%.0f/%.0f ms, at once from start %.0f/%.0f ms\n",
                    run + 1, ours.titlePainted, plain.titlePainted, floor.titlePainted, ours.mainMapped,
                    plain.mainMapped, floor.mainMapped, ours.introPainted, barePreloaded, atOnce, bareStarted);
        std::fflush(stdout);
    }
    table.Add("start -> title window painted", "ms", Ok(oursTitle), Ok(bareTitle), {Target::RatioAtMost, 1.3});
    table.Add("start -> main window mapped", "ms", Ok(oursMapped), Ok(bareMapped), {Target::RatioAtMost, 1.3});
    // What the engine's set-up alone costs a bare program, and ours beside that.
    table.Add("  bare window with the engine's set-up: title", "ms", Ok(floorTitle), Ok(bareTitle), {Target::None, 0});
    table.Add("  bare window with the engine's set-up: mapped", "ms", Ok(floorMapped), Ok(bareMapped),
              {Target::None, 0});
    table.Add("  ours against that: title", "ms", Ok(oursTitle), Ok(floorTitle), {Target::None, 0});
    table.Add("  ours against that: mapped", "ms", Ok(oursMapped), Ok(floorMapped), {Target::None, 0});
    table.Add("release of the title button -> introduction", "ms", Ok(oursIntro), Ok(bareIntro),
              {Target::RatioAtMost, 1.1});
    table.Add("start, button at once -> introduction painted", "ms", Ok(oursAtOnce), Ok(bareAtOnce), {Target::None, 0});
}
