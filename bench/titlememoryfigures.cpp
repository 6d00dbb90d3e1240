// Memory at the title window's first frame: the reader and the bare window
// started in turn, the side that goes first alternating; the moment the
// title window's rectangle shows the pixels it settles on (learnt from a
// first start of each, not counted), the memory of the process tree is read
// as proportional and resident set size, as the memory rows after the pages
// are.
#include "screenfigures.h"

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

namespace {

struct FirstFrame {
    double ms = -1; // start -> the title window's first frame
    double pss = 0, rss = 0;
    std::vector<ProcessPss> processes;
};

// What the previous start left on the screen must be gone first, or its
// title window would pass for the next one's.
void UntilTitleGone(ScreenWatch &watch, std::uint64_t title)
{
    const auto deadline = BenchClock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (watch.HashOf(kTitleRect) == title && BenchClock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FirstFrame AtFirstFrame(ScreenWatch &watch, const std::vector<std::string> &argv, const std::string &directory,
                        std::uint64_t title)
{
    FirstFrame frame;
    UntilTitleGone(watch, title);
    watch.MovePointer(kAsideX, kAsideY);
    const auto start = BenchClock::now();
    ChildProcess process(argv, directory);
    frame.ms = watch.UntilShows(kTitleRect, start, title, kTimeoutMs);
    if (frame.ms < 0)
        return frame;
    frame.processes = TreeProcesses(process.Pid());
    for (const ProcessPss &each : frame.processes) {
        frame.pss += Megabytes(each.bytes);
        frame.rss += Megabytes(each.rss);
    }
    return frame;
}

void PrintProcesses(const char *who, const FirstFrame &frame)
{
    for (const ProcessPss &process : frame.processes)
        std::printf("  memory at the title's first frame, %s: %s PSS %.1f MB, RSS %.1f MB\n", who, process.name.c_str(),
                    Megabytes(process.bytes), Megabytes(process.rss));
}

} // namespace

void MeasureTitleMemory(ScreenWatch &watch, const std::string &course, int runs, BenchTable &table)
{
    const TitleLook ours = LearnTitle(watch, {ReaderPath()}, course);
    if (!ours.main.width) {
        std::fprintf(stderr, "bench_screen: the reader's title window did not settle\n");
        return;
    }
    const std::vector<std::string> plainArgv = BareWindowArgv("bare_window", ours.main),
                                   floorArgv = BareWindowArgv("bare_engine_window", ours.main);
    const TitleLook plain = LearnTitle(watch, plainArgv, ""), floor = LearnTitle(watch, floorArgv, "");
    std::map<std::string, std::vector<double>> samples;
    for (int run = 0; run < runs; ++run) {
        FirstFrame mine, bare, engine;
        const std::function<void()> oursSide = [&] { mine = AtFirstFrame(watch, {ReaderPath()}, course, ours.title); };
        const std::function<void()> bareSide = [&] {
            bare = AtFirstFrame(watch, plainArgv, "", plain.title);
            engine = AtFirstFrame(watch, floorArgv, "", floor.title);
        };
        for (const auto *side : run % 2 ? std::array{&bareSide, &oursSide} : std::array{&oursSide, &bareSide})
            (*side)();
        if (run == 0) {
            PrintProcesses("ours", mine);
            PrintProcesses("bare", bare);
            PrintProcesses("bare with the engine's set-up", engine);
        }
        const std::pair<const char *, const FirstFrame *> sides[] = {
            {"ours", &mine}, {"bare", &bare}, {"floor", &engine}};
        for (const auto &[name, frame] : sides)
            if (frame->ms >= 0) {
                samples[std::string(name) + " pss"].push_back(frame->pss);
                samples[std::string(name) + " rss"].push_back(frame->rss);
            }
        std::printf("  title memory run %d: PSS %.1f/%.1f/%.1f MB, RSS %.1f/%.1f/%.1f MB, first frame at "
                    "%.0f/%.0f/%.0f ms\n",
                    run + 1, mine.pss, bare.pss, engine.pss, mine.rss, bare.rss, engine.rss, mine.ms, bare.ms,
                    engine.ms);
        std::fflush(stdout);
    }
    const auto row = [&](const std::string &figure, const char *oursName, const char *baseline, Target target) {
        table.Add(figure, "MB", samples[oursName], samples[baseline], target);
    };
    row("memory at the title's first frame (PSS)", "ours pss", "bare pss", {Target::RatioAtMost, 1.1});
    row("memory at the title's first frame (RSS)", "ours rss", "bare rss", {Target::None, 0});
    row("  bare window with the engine's set-up (PSS)", "floor pss", "bare pss", {Target::None, 0});
}
