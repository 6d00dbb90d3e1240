// Memory figures: reader_view and the bare view, both started for these rows
// alone and showing the introduction, load the same pages in turn, each
// waiting for its load; then the memory of each process tree, as
// proportional set size (shared pages split among their users, so it moves
// with whatever else maps the same libraries) and as resident set size
// summed over the tree (shared pages counted in each process).
#include "screenfigures.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

struct TreeFigures {
    double pss = 0, rss = 0;
};

TreeFigures Measured(pid_t pid)
{
    TreeFigures figures;
    for (const ProcessPss &process : TreeProcesses(pid)) {
        figures.pss += Megabytes(process.bytes);
        figures.rss += Megabytes(process.rss);
    }
    return figures;
}

// Each process of both trees with its memory, so a difference can be placed.
void PrintProcesses(const char *when, pid_t ours, pid_t bare)
{
    for (const auto &[who, pid] : {std::pair{"ours", ours}, std::pair{"bare", bare}})
        for (const ProcessPss &process : TreeProcesses(pid))
            std::printf("  memory %s, %s: %s PSS %.1f MB, RSS %.1f MB\n", when, who, process.name.c_str(),
                        Megabytes(process.bytes), Megabytes(process.rss));
    std::fflush(stdout);
}

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void MeasureMemory(const std::vector<Page> &pages, const std::string &course, int navigations, BenchTable &table)
{
    const auto ours = StartReaderView(course);
    const auto bare = StartBareView(Rect{kBareX, kBareY, ours->Area().width, ours->Area().height}, pages[0].file);
    const auto both = [&](const Page &page) {
        ours->LoadAndWait(page.command);
        bare->LoadAndWait(BareLoad(page.file));
    };
    for (int i = 0; i < 12; ++i)
        both(pages[size_t(i)]);
    Wait(1000);
    const TreeFigures oursTwelve = Measured(ours->Pid()), bareTwelve = Measured(bare->Pid());
    PrintProcesses("after the twelve pages", ours->Pid(), bare->Pid());
    for (int n = 0; n < navigations; ++n)
        both(pages[size_t(n) % pages.size()]);
    Wait(1000);
    const TreeFigures oursAfter = Measured(ours->Pid()), bareAfter = Measured(bare->Pid());
    PrintProcesses("after the navigations", ours->Pid(), bare->Pid());
    table.Add("memory after the twelve pages (PSS)", "MB", {oursTwelve.pss}, {bareTwelve.pss},
              {Target::RatioAtMost, 1.1});
    table.Add("memory after the twelve pages (RSS)", "MB", {oursTwelve.rss}, {bareTwelve.rss}, {Target::None, 0});
    const std::string growth = "memory growth over " + std::to_string(navigations) + " navigations";
    table.Add(growth + " (PSS)", "MB", {oursAfter.pss - oursTwelve.pss}, {bareAfter.pss - bareTwelve.pss},
              {Target::GrowthAtMost, 5});
    table.Add(growth + " (RSS)", "MB", {oursAfter.rss - oursTwelve.rss}, {bareAfter.rss - bareTwelve.rss},
              {Target::GrowthShown, 0});
}
