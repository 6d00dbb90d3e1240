// Start-up figures: the reader started as a user starts it against bare
// programs doing the same job, interleaved run by run, the order of the two
// sides alternating.
#include "screenfigures.h"

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

constexpr int kButtonX = 101 + 288 + 108, kButtonY = 74 + 368 + 56; // centre of "Открыть!"
constexpr int kReadingMs = 1500; // the title window is read before its button is pressed

// Learnt from a first run: where the reader's windows are and how its
// title window looks once it is painted.
struct StartGeometry {
    Rect main;             // the main window as mapped
    Rect view;             // its page view, within it
    std::uint64_t title{}; // kTitleRect's pixels
    std::uint64_t intro{}; // the page view's pixels showing the introduction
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
        geometry.title = watch.HashOf(kTitleRect);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadingMs));
    const Rect view = ViewIn(main, geometry);
    const std::uint64_t before = watch.HashOf(view);
    const auto released = watch.Click(kButtonX, kButtonY);
    run.introPainted = watch.PaintedAfter(view, released, before, kSettleMs, kTimeoutMs);
    if (learn && run.introPainted >= 0)
        geometry.intro = watch.HashOf(view);
    return run;
}

// The reader started and "Открыть!" clicked the moment the title window
// shows the pixels it settles on; start -> the page view showing the
// introduction's pixels (a blank page held while the engine starts does not
// pass for it).
double StartReaderAtOnce(ScreenWatch &watch, const std::string &reader, const std::string &course,
                         const StartGeometry &geometry)
{
    watch.MovePointer(kAsideX, kAsideY);
    const auto start = BenchClock::now();
    ChildProcess process({reader}, course);
    if (watch.UntilShows(kTitleRect, start, geometry.title, kTimeoutMs) < 0)
        return -1;
    watch.Click(kButtonX, kButtonY);
    return watch.UntilShows(ViewIn(geometry.main, geometry), start, geometry.intro, kTimeoutMs);
}

// `program` is bare_window, or bare_engine_window for the engine's own share.
StartRun StartBare(ScreenWatch &watch, const std::string &program, const Rect &main)
{
    StartRun run;
    const std::uint64_t background = watch.HashOf(kTitleRect);
    const auto start = BenchClock::now();
    ChildProcess process(BareWindowArgv(program, main), "");
    Rect window;
    BenchClock::time_point mapped;
    if (!watch.WaitForWindow(process.Pid(), kTimeoutMs, IsMainWindow, &window, &mapped))
        return run;
    run.mainMapped = MsBetween(start, mapped);
    run.titlePainted = watch.PaintedAfter(kTitleRect, start, background, kSettleMs, kTimeoutMs);
    return run;
}

// bare_view started with the page: start -> the page's `pixels` shown.
double BareViewStarted(ScreenWatch &watch, const Rect &area, const QUrl &page, std::uint64_t pixels)
{
    const auto start = BenchClock::now();
    ChildProcess process({BenchDir() + "/bare_view", std::to_string(area.x), std::to_string(area.y),
                          std::to_string(area.width), std::to_string(area.height), BareLoad(page)},
                         "");
    return watch.UntilShows(area, start, pixels, kTimeoutMs);
}

// One run of every start-up figure, each side first in every other run.
struct RunFigures {
    StartRun ours, plain, floor;
    double oursAtOnce = -1, bareAtOnce = -1, barePreloaded = -1;
};

class StartRuns {
public:
    StartRuns(ScreenWatch &watch, const std::vector<Page> &pages, const std::string &course,
              const StartGeometry &geometry)
        : watch_(watch), pages_(pages), course_(course),
          geometry_(geometry), warmArea_{kBareX, kBareY, geometry.view.width, geometry.view.height},
          // Below the warmed view: a fresh one must not start over a page it is to show.
          freshArea_{kBareX, kBareY + geometry.view.height + 50, geometry.view.width, geometry.view.height},
          warm_(StartBareView(warmArea_, pages[1].file))
    {
        PaintedAfterCommand(watch_, *warm_, BareLoad(pages_[0].file));
        bareIntro_ = watch_.HashOf(warmArea_);
    }

    RunFigures Run(int run)
    {
        RunFigures figures;
        StartGeometry geometry = geometry_;
        const std::vector<std::function<void()>> ours = {
            [&] { figures.ours = StartReaderRead(watch_, reader_, course_, geometry, false); },
            [&] { figures.oursAtOnce = StartReaderAtOnce(watch_, reader_, course_, geometry_); },
        };
        const std::vector<std::function<void()>> bare = {
            [&] { figures.plain = StartBare(watch_, "bare_window", geometry_.main); },
            [&] { figures.floor = StartBare(watch_, "bare_engine_window", geometry_.main); },
            [&] {
                PaintedAfterCommand(watch_, *warm_, BareLoad(pages_[1].file)); // away from the introduction
                figures.barePreloaded = PaintedAfterCommand(watch_, *warm_, BareLoad(pages_[0].file));
            },
            [&] { figures.bareAtOnce = BareViewStarted(watch_, freshArea_, pages_[0].file, bareIntro_); },
        };
        for (const auto *side : run % 2 ? std::array{&bare, &ours} : std::array{&ours, &bare})
            for (const auto &step : *side)
                step();
        return figures;
    }

private:
    ScreenWatch &watch_;
    const std::vector<Page> &pages_;
    const std::string reader_ = ReaderPath(), course_;
    const StartGeometry geometry_;
    const Rect warmArea_, freshArea_;
    std::unique_ptr<DrivenView> warm_; // bare_view, warmed for the pre-loaded introduction
    std::uint64_t bareIntro_ = 0;      // its page view's pixels showing the introduction
};

void AddRows(std::map<std::string, std::vector<double>> &samples, BenchTable &table)
{
    const auto row = [&](const std::string &figure, const char *ours, const char *baseline, Target target) {
        table.Add(figure, "ms", Ok(samples[ours]), Ok(samples[baseline]), target);
    };
    row("start -> title window painted", "title", "bare title", {Target::RatioAtMost, 1.3});
    row("start -> main window mapped", "mapped", "bare mapped", {Target::RatioAtMost, 1.3});
    // What the engine's set-up alone costs a bare program, and ours beside that.
    row("  bare window with the engine's set-up: title", "floor title", "bare title", {Target::None, 0});
    row("  bare window with the engine's set-up: mapped", "floor mapped", "bare mapped", {Target::None, 0});
    row("  ours against that: title", "title", "floor title", {Target::None, 0});
    row("  ours against that: mapped", "mapped", "floor mapped", {Target::None, 0});
    row("release of the title button -> introduction", "intro", "bare intro", {Target::RatioAtMost, 1.1});
    row("start, title painted, button -> introduction", "at once", "bare at once", {Target::RatioAtMost, 1.1});
}

} // namespace

void MeasureStartUp(ScreenWatch &watch, const std::vector<Page> &pages, const std::string &course, int runs,
                    BenchTable &table)
{
    StartGeometry geometry;
    geometry.view = StartReaderView(course)->Offset(); // where the page view sits in the main window
    geometry.main.x = -1;
    StartReaderRead(watch, ReaderPath(), course, geometry, true); // warms the caches; not counted
    if (geometry.main.x < 0) {
        std::fprintf(stderr, "bench_screen: the reader's main window did not come\n");
        return;
    }
    StartRuns starts(watch, pages, course, geometry);
    std::map<std::string, std::vector<double>> samples;
    for (int run = 0; run < runs; ++run) {
        const RunFigures f = starts.Run(run);
        const std::pair<const char *, double> values[] = {
            {"title", f.ours.titlePainted},        {"mapped", f.ours.mainMapped},
            {"intro", f.ours.introPainted},        {"at once", f.oursAtOnce},
            {"bare title", f.plain.titlePainted},  {"bare mapped", f.plain.mainMapped},
            {"floor title", f.floor.titlePainted}, {"floor mapped", f.floor.mainMapped},
            {"bare intro", f.barePreloaded},       {"bare at once", f.bareAtOnce}};
        for (const auto &[name, value] : values)
            samples[name].push_back(value);
        std::printf("  run %d: title %.0f/%.0f/%.0f ms, mapped %.0f/%.0f/%.0f ms, introduction pre-loaded "
                    "%.0f/%.0f ms, at once from start %.0f/%.0f ms\n",
                    run + 1, f.ours.titlePainted, f.plain.titlePainted, f.floor.titlePainted, f.ours.mainMapped,
                    f.plain.mainMapped, f.floor.mainMapped, f.ours.introPainted, f.barePreloaded, f.oursAtOnce,
                    f.bareAtOnce);
        std::fflush(stdout);
    }
    AddRows(samples, table);
}
