// Page figures: the same command on the standard input of reader_view (the
// menu item's action, or the corpus archive opened by path) and of the bare
// view (the extracted page's URL), each watched over a page view of the same
// size by this process, which runs neither; the order of the two sides
// alternates run by run.
#include "screenfigures.h"

#include <algorithm>
#include <cstdio>
#include <map>

void MeasurePages(ScreenWatch &watch, const std::vector<Page> &pages, const std::string &course, int runs,
                  BenchTable &table)
{
    const auto ours = StartReaderView(course);
    const auto bare = StartBareView(Rect{kBareX, kBareY, ours->Area().width, ours->Area().height}, pages[0].file);
    // Both show the introduction: the first command must change the view.
    PaintedAfterCommand(watch, *ours, pages.back().command);
    PaintedAfterCommand(watch, *bare, BareLoad(pages.back().file));
    std::map<std::string, std::vector<double>> oursPage, barePage, oursFrames, bareFrames;
    for (int run = 0; run < runs; ++run)
        for (const Page &page : pages) {
            int oursSeen = 0, bareSeen = 0;
            const auto measureOurs = [&] {
                oursPage[page.name].push_back(PaintedAfterCommand(watch, *ours, page.command, &oursSeen));
            };
            const auto measureBare = [&] {
                barePage[page.name].push_back(PaintedAfterCommand(watch, *bare, BareLoad(page.file), &bareSeen));
            };
            if (run % 2) {
                measureBare();
                measureOurs();
            } else {
                measureOurs();
                measureBare();
            }
            oursFrames[page.name].push_back(oursSeen);
            bareFrames[page.name].push_back(bareSeen);
        }
    for (const Page &page : pages)
        std::printf("  %s: frames shown until it settled, ours %.0f, bare %.0f (medians)\n", page.name.c_str(),
                    Median(oursFrames[page.name]), Median(bareFrames[page.name]));
    std::fflush(stdout);
    std::vector<double> ratios;
    for (const Page &page : pages) {
        table.Add("menu -> " + page.name, "ms", Ok(oursPage[page.name]), Ok(barePage[page.name]), {Target::None, 0});
        ratios.push_back(Median(Ok(oursPage[page.name])) / Median(Ok(barePage[page.name])));
    }
    table.AddRatio("menu -> page painted, median of the pages", Median(ratios), {Target::RatioAtMost, 1.05},
                   ratios.size());
    table.AddRatio("menu -> page painted, worst page", *std::max_element(ratios.begin(), ratios.end()),
                   {Target::RatioAtMost, 1.3}, ratios.size());
}
