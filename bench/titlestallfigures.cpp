// Stalls of the UI thread while the title window is up: the reader and the
// bare window started in turn, the side that goes first alternating; from
// the moment the title window maps until a fixed time after (long enough for
// everything the reader starts behind it), the title window is pinged every
// 2 ms and the longest wait for an answer is the longest stall.
#include "screenfigures.h"
#include "uistallprobe.h"

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kPingMs = 2, kUpMs = 2500, kGraceMs = 1000;
constexpr double kStallMs = 20; // stalls listed run by run

struct StallRun {
    bool answers = true;              // the title window takes pings
    double mappedMs = -1;             // the title window mapped, since start
    double longestMs = -1, atMs = -1; // the longest stall, and when it began since start
    std::vector<UiStallProbe::Wait> stalls;
    BenchClock::time_point start;
};

StallRun Probed(ScreenWatch &watch, UiStallProbe &probe, const std::vector<std::string> &argv,
                const std::string &directory)
{
    StallRun run;
    watch.MovePointer(kAsideX, kAsideY);
    run.start = BenchClock::now();
    ChildProcess process(argv, directory);
    Rect rect;
    BenchClock::time_point mapped;
    const unsigned long title = watch.WaitForWindow(process.Pid(), kTimeoutMs, IsTitleWindow, &rect, &mapped);
    if (!title)
        return run;
    run.mappedMs = MsBetween(run.start, mapped);
    if (!probe.Answers(title)) {
        run.answers = false;
        return run;
    }
    const UiStallProbe::Result result =
        probe.Probe(title, mapped + std::chrono::milliseconds(kUpMs), kPingMs, kGraceMs, kStallMs);
    run.longestMs = result.longest.ms;
    run.atMs = MsBetween(run.start, result.longest.sentAt);
    run.stalls = result.stalls;
    return run;
}

std::string Listed(const StallRun &run)
{
    std::string text;
    for (const UiStallProbe::Wait &stall : run.stalls) {
        char item[48];
        std::snprintf(item, sizeof item, " %.0f ms at %.0f ms;", stall.ms, MsBetween(run.start, stall.sentAt));
        text += item;
    }
    return text.empty() ? " none" : text;
}

} // namespace

void MeasureTitleStalls(ScreenWatch &watch, const std::string &course, int runs, BenchTable &table)
{
    UiStallProbe probe;
    const TitleLook ours = LearnTitle(watch, {ReaderPath()}, course);
    if (!probe.Ok() || !ours.main.width) {
        std::fprintf(stderr, "bench_screen: the reader's title window did not settle\n");
        return;
    }
    const std::vector<std::string> bareArgv = BareWindowArgv("bare_window", ours.main);
    std::map<std::string, std::vector<double>> samples;
    bool answered = true;
    for (int run = 0; run < runs; ++run) {
        StallRun mine, bare;
        const std::function<void()> oursSide = [&] { mine = Probed(watch, probe, {ReaderPath()}, course); };
        const std::function<void()> bareSide = [&] { bare = Probed(watch, probe, bareArgv, ""); };
        for (const auto *side : run % 2 ? std::array{&bareSide, &oursSide} : std::array{&oursSide, &bareSide})
            (*side)();
        answered = answered && mine.answers && bare.answers;
        samples["ours"].push_back(mine.longestMs);
        samples["bare"].push_back(bare.longestMs);
        samples["ours at"].push_back(mine.atMs);
        samples["bare at"].push_back(bare.atMs);
        std::printf("  title stalls run %d: longest %.0f/%.0f ms, at %.0f/%.0f ms since start (title mapped at "
                    "%.0f/%.0f ms); ours over %.0f ms:%s\n",
                    run + 1, mine.longestMs, bare.longestMs, mine.atMs, bare.atMs, mine.mappedMs, bare.mappedMs,
                    kStallMs, Listed(mine).c_str());
        std::fflush(stdout);
    }
    if (!answered)
        std::printf("  a title window does not list _NET_WM_PING in WM_PROTOCOLS: no stall figures\n");
    char figure[64];
    std::snprintf(figure, sizeof figure, "longest UI stall, %.1f s from the title's map", kUpMs / 1000.0);
    table.Add(figure, "ms", answered ? Ok(samples["ours"]) : std::vector<double>{}, Ok(samples["bare"]),
              {Target::ValueAtMost, 50});
    table.Add("  when it began, since start", "ms", Ok(samples["ours at"]), Ok(samples["bare at"]), {Target::None, 0});
}
