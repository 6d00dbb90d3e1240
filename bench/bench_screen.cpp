// What a student waits for, measured from outside on the X screen and set
// beside bare programs doing the same job, interleaved run by run:
//  - start -> title window painted and main window mapped, and start ->
//    introduction painted with "Открыть!" pressed the moment the title
//    window is painted (startfigures.cpp);
//  - memory at the title window's first frame (titlememoryfigures.cpp);
//  - the longest stall of the UI thread while the title window is up
//    (titlestallfigures.cpp);
//  - release of the title button -> introduction painted, after the title
//    window was read a while (startfigures.cpp);
//  - menu command -> page painted, for the twelve pages and corpus archives
//    (pagefigures.cpp);
//  - memory of both process trees after the twelve pages and over many
//    navigations (memoryfigures.cpp);
//  - the main window's full repaint, skinned and plain (repaintfigures.cpp).
// "Painted" is the first polled frame of the rectangle that shows what it
// settles on. Writes the table as TSV beside the program.
//
//   bench_screen [--runs N] [--corpus N] [--navigations N] [--start-only | --repaint-only | --only GROUPS]
//
// GROUPS, comma-separated: start, title-memory, title-stalls, pages, memory,
// repaint; --start-only is the first three, --repaint-only the last.
#include "readerpasttitle.h"
#include "support/linkedbrowser.h"
#include "screenfigures.h"

#include "app/pagecatalogue.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>
#include <exception>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

const std::set<std::string> kAllGroups = {"start", "title-memory", "title-stalls", "pages", "memory", "repaint"};

struct Options {
    int runs = 10, corpus = 6, navigations = 1000;
    std::set<std::string> groups = kAllGroups; // the figures measured
    bool Has(const char *group) const { return groups.count(group) > 0; }
    bool All() const { return groups == kAllGroups; }
};

std::set<std::string> GroupsIn(const std::string &list)
{
    std::set<std::string> groups;
    std::istringstream items(list);
    for (std::string group; std::getline(items, group, ',');) {
        if (!kAllGroups.count(group))
            throw std::runtime_error("no figures called \"" + group + "\"");
        groups.insert(group);
    }
    return groups;
}

Options ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--start-only")
            options.groups = {"start", "title-memory", "title-stalls"};
        if (arg == "--repaint-only")
            options.groups = {"repaint"};
        if (i + 1 == argc)
            break;
        if (arg == "--only")
            options.groups = GroupsIn(argv[++i]);
        else if (arg == "--runs")
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--corpus")
            options.corpus = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--navigations")
            options.navigations = std::max(0, std::atoi(argv[++i]));
    }
    return options;
}

int Run(int argc, char **argv)
{
    const Options options = ParseOptions(argc, argv);
    ScreenWatch watch;
    if (!watch.Ok()) {
        std::fprintf(stderr, "bench_screen: no X display (run it under Xvfb: make bench does)\n");
        return 1;
    }
    const QString course = QStringLiteral(TEXTBOOK_COURSE_DIR);
    const QString corpus =
        qEnvironmentVariable("TEXTBOOK_CORPUS", QStringLiteral(TEXTBOOK_SOURCE_DIR "/../shared/corpus"));
    app::PrepareProcess();
    UseLinkedBrowser();
    windowing::TApplication application(argc, argv);
    QDir::setCurrent(course);
    if (!QFileInfo::exists(app::PagePath(1))) {
        std::fprintf(stderr, "bench_screen: no sample course in %s\n", qPrintable(course));
        return 1;
    }
    QTemporaryDir extracted;
    const std::vector<Page> pages = ReadPages(corpus, options.corpus, extracted.path());
    std::printf("bench_screen: %d runs of each start-up and page figure, %zu pages, %d navigations\n", options.runs,
                pages.size(), options.navigations);
    std::fflush(stdout);

    BenchTable table("bench_screen (ms from outside, on the X screen; baseline: bare programs of the same run)");
    const std::string folder = course.toStdString();
    if (options.Has("start"))
        MeasureStartUp(watch, pages, folder, options.runs, table);
    if (options.Has("title-memory"))
        MeasureTitleMemory(watch, folder, options.runs, table);
    if (options.Has("title-stalls"))
        MeasureTitleStalls(watch, folder, options.runs, table);
    if (options.Has("pages"))
        MeasurePages(watch, pages, folder, options.runs, table);
    if (options.Has("memory"))
        MeasureMemory(pages, folder, options.navigations, table);
    if (options.Has("repaint")) {
        // In this process, after the figures from outside: its window would cover theirs.
        browser::TWebBrowser *browser = ShowReaderPastTitle(application, 2000);
        browser->View()->hide(); // the page view is the engine's and the same either way: left out
        MeasureRepaint(Form1, Form1->sSkinManager1, 5, table);
        browser->View()->show();
    }
    table.Print();
    if (options.All()) // a part of the figures keeps the whole table of the last full run
        table.WriteTsv(BenchDir() + "/bench_screen.tsv");
    if (options.Has("repaint"))
        application.RunEndSteps();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_screen: %s\n", error.what());
        return 1;
    }
}
