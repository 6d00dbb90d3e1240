// What a student waits for, measured from outside on the X screen and set
// beside bare programs doing the same, interleaved run by run:
//  - start -> title window painted and main window mapped (real reader
//    against a bare Qt window with the same picture at the same place);
//  - release of the title button -> introduction painted (against a warmed
//    bare web view loading the introduction's parts as plain files);
//  - menu command -> page painted, for the twelve pages and corpus archives;
//  - memory of all processes after the twelve pages and over many navigations.
// "Painted" is the first polled frame of the rectangle that shows what it
// settles on. Writes the table as TSV beside the program.
//
//   bench_screen [--runs N] [--corpus N] [--navigations N] [--start-only | --repaint-only]
#include "benchtable.h"
#include "childprocess.h"
#include "readerpasttitle.h"
#include "screenwatch.h"

#include "app/pagecatalogue.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "archive/mhtarchive.h"
#include "archive/partindex.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"

#include "support/splashdismisser.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QStyleFactory>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <thread>

namespace {

constexpr Rect kTitleRect{101, 74, 835, 610};
constexpr int kButtonX = 101 + 288 + 108, kButtonY = 74 + 368 + 56; // centre of "Открыть!"
constexpr int kBareX = 1000, kBareY = 100;
constexpr int kSettleMs = 500, kTimeoutMs = 20000;
constexpr int kReadingMs = 1500; // the title window is read before its button is pressed

struct Options {
    int runs = 10, corpus = 6, navigations = 1000;
    bool startOnly = false;
    bool repaintOnly = false; // only the main window's repaint figure
};

Options ParseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--start-only")
            options.startOnly = true;
        if (arg == "--repaint-only")
            options.repaintOnly = true;
        if (i + 1 == argc)
            break;
        if (arg == "--runs")
            options.runs = std::atoi(argv[++i]);
        else if (arg == "--corpus")
            options.corpus = std::atoi(argv[++i]);
        else if (arg == "--navigations")
            options.navigations = std::atoi(argv[++i]);
    }
    return options;
}

std::string BenchDir() { return QCoreApplication::applicationDirPath().toStdString(); }

// The archive's parts as plain files, each where the archive serves it,
// with "cid:" references in its text parts pointing at the files of the
// parts they name (a plain file cannot follow them, and a page whose frames
// stay empty would do less than ours); the root page's file URL, empty when
// it cannot be read.
QUrl Extract(const QString &archivePath, const QString &directory)
{
    browser::ParseResult result = browser::LoadArchiveFile(archivePath);
    const browser::MhtArchive *archive = result ? &result.value() : nullptr;
    if (!archive || archive->root < 0)
        return {};
    const browser::PartIndex index(*archive);
    std::vector<QString> files;
    for (int i = 0; i < int(archive->parts.size()); ++i) {
        QString path = index.ServePath(i);
        path = QUrl::fromPercentEncoding(path.left(path.indexOf(QLatin1Char('?'))).toUtf8());
        if (path.endsWith(QLatin1Char('/')))
            path += QStringLiteral("index.html");
        files.push_back(directory + path);
    }
    static const QRegularExpression cid(QStringLiteral(R"(cid:[^"'()\s<>]+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < int(archive->parts.size()); ++i) {
        QByteArray data = archive->parts[size_t(i)].data;
        if (archive->parts[size_t(i)].mimeType.startsWith("text/")) {
            const QString text = QString::fromLatin1(data); // references are ASCII; bytes kept
            QByteArray rewritten;
            qsizetype from = 0;
            for (const QRegularExpressionMatch &match : cid.globalMatch(text)) {
                const int part = index.FindByReference(QUrl(match.captured()));
                rewritten += data.mid(from, match.capturedStart() - from);
                rewritten +=
                    part >= 0 ? QUrl::fromLocalFile(files[size_t(part)]).toEncoded() : match.captured().toLatin1();
                from = match.capturedEnd();
            }
            data = rewritten + data.mid(from);
        }
        QDir().mkpath(QFileInfo(files[size_t(i)]).absolutePath());
        QFile out(files[size_t(i)]);
        if (out.open(QIODevice::WriteOnly))
            out.write(data);
    }
    return QUrl::fromLocalFile(files[size_t(archive->root)]);
}

bool IsMainWindow(const Rect &rect) { return rect.width < 750; }

// The bare view, warmed: started once, its first page loaded.
class BareView {
public:
    BareView(const Rect &rect)
        : rect_(rect), process_({BenchDir() + "/bare_view", std::to_string(rect.x), std::to_string(rect.y),
                                 std::to_string(rect.width), std::to_string(rect.height)},
                                "")
    {
    }
    const Rect &Area() const { return rect_; }
    pid_t Pid() const { return process_.Pid(); }
    void Load(const QUrl &url) { process_.Send(url.toEncoded().toStdString()); }
    bool LoadAndWait(const QUrl &url)
    {
        Load(url);
        return process_.ReadLine() == "loaded";
    }
    // Answers to loads not waited for.
    void Drain(int count)
    {
        for (int i = 0; i < count; ++i)
            process_.ReadLine();
    }

private:
    Rect rect_;
    ChildProcess process_;
};

// Loads `url` in the bare view and waits until it is painted.
// Distinct frames the rectangle showed after the one it had, the settled one
// included: 1 when the page came at once, more when a blank or half-built
// page came first.
int FramesShown(const std::vector<Frame> &frames) { return frames.empty() ? 0 : int(frames.size()) - 1; }

double BarePainted(ScreenWatch &watch, BareView &bare, const QUrl &url, int *frames = nullptr)
{
    const std::uint64_t before = watch.HashOf(bare.Area());
    const auto start = BenchClock::now();
    bare.Load(url);
    std::vector<Frame> seen;
    const double ms = watch.PaintedAfter(bare.Area(), start, before, kSettleMs, kTimeoutMs, &seen);
    if (frames)
        *frames = FramesShown(seen);
    bare.Drain(1);
    return ms;
}

struct StartRun {
    double titlePainted = -1, mainMapped = -1, introPainted = -1;
};

StartRun StartOurs(ScreenWatch &watch, const std::string &reader, const std::string &course)
{
    StartRun run;
    const std::uint64_t background = watch.HashOf(kTitleRect);
    const auto start = BenchClock::now();
    ChildProcess process({reader}, course);
    Rect main;
    BenchClock::time_point mapped;
    if (!watch.WaitForWindow(process.Pid(), kTimeoutMs, IsMainWindow, &main, &mapped))
        return run;
    run.mainMapped = MsBetween(start, mapped);
    run.titlePainted = watch.PaintedAfter(kTitleRect, start, background, kSettleMs, kTimeoutMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadingMs));
    const std::uint64_t title = watch.HashOf(main);
    const auto released = watch.Click(kButtonX, kButtonY);
    run.introPainted = watch.PaintedAfter(main, released, title, kSettleMs, kTimeoutMs);
    return run;
}

// `program` is bare_window, or bare_engine_window for the engine's own share.
StartRun StartBare(ScreenWatch &watch, const std::string &program, const std::string &picture)
{
    StartRun run;
    const std::uint64_t background = watch.HashOf(kTitleRect);
    const auto start = BenchClock::now();
    ChildProcess process({BenchDir() + "/" + program, picture}, "");
    Rect window;
    BenchClock::time_point mapped;
    if (!watch.WaitForWindow(process.Pid(), kTimeoutMs, nullptr, &window, &mapped))
        return run;
    run.mainMapped = MsBetween(start, mapped);
    run.titlePainted = watch.PaintedAfter(kTitleRect, start, background, kSettleMs, kTimeoutMs);
    return run;
}

// Runs `command` on this thread's event loop while another thread watches
// `rect` until it is painted.
double PaintedWhileRunning(ScreenWatch &watch, const Rect &rect, const std::function<void()> &command, int *frames)
{
    const std::uint64_t before = watch.HashOf(rect);
    std::atomic<bool> done{false};
    double ms = -1;
    const auto start = BenchClock::now();
    command();
    std::thread poller([&] {
        std::vector<Frame> seen;
        ms = watch.PaintedAfter(rect, start, before, kSettleMs, kTimeoutMs, &seen);
        *frames = FramesShown(seen);
        done = true;
    });
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    check.start(2);
    loop.exec();
    poller.join();
    return ms;
}

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::vector<double> Ok(const std::vector<double> &samples)
{
    std::vector<double> ok;
    for (double s : samples)
        if (s >= 0)
            ok.push_back(s);
    return ok;
}

double Megabytes(long long bytes) { return double(bytes) / (1 << 20); }

// Each process of both trees with its memory, so a difference can be placed.
void PrintProcesses(const char *when, pid_t ours, pid_t bare)
{
    for (const auto &[who, pid] : {std::pair{"ours", ours}, std::pair{"bare", bare}})
        for (const ProcessPss &process : TreeProcesses(pid))
            std::printf("  memory %s, %s: %s %.1f MB\n", when, who, process.name.c_str(), Megabytes(process.bytes));
    std::fflush(stdout);
}

// Full repaints of a window (every widget of it painted into an image the
// size of the window), timed, with its skin and in plain Fusion, in
// alternating blocks so that both see the same machine.
struct RepaintTimes {
    std::vector<double> skinned, plain;
};

RepaintTimes TimeRepaints(QWidget *window, skin::TsSkinManager *manager, int blocks)
{
    constexpr int kPerBlock = 20;
    RepaintTimes times;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); // the look without a skin
    for (int block = 0; block < 2 * blocks; ++block) {
        const bool skinned = block % 2 == 0;
        manager->setActive(skinned);
        Wait(200);
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < kPerBlock; ++i) {
            const auto start = BenchClock::now();
            window->render(&image);
            (skinned ? times.skinned : times.plain).push_back(MsBetween(start, BenchClock::now()));
        }
    }
    return times;
}

struct Page {
    std::string name;
    QString archive;
    QUrl file;
    std::function<void()> command;
};

// The twelve pages through their menu commands and the first `corpus`
// archives of the shared corpus, each with its parts extracted under `into`.
std::vector<Page> ReadPages(const QString &corpus, int count, const QString &into)
{
    std::vector<Page> pages;
    for (const app::PageEntry &entry : app::kPages) {
        const QString archive = app::PagePath(entry.number);
        Page page{"page " + std::to_string(entry.number),
                  archive,
                  Extract(archive, into + "/p" + QString::number(entry.number)),
                  {}};
        const QString item = QString::fromLatin1(entry.menuItem);
        page.command = [item] { Form1->findChild<QAction *>(item)->trigger(); };
        pages.push_back(page);
    }
    QFile manifest(corpus + "/MANIFEST.tsv");
    manifest.open(QIODevice::ReadOnly);
    manifest.readLine();
    int taken = 0;
    while (!manifest.atEnd() && taken < count) {
        const QString name = QString::fromUtf8(manifest.readLine().split('\t').value(0));
        const QString archive = corpus + "/" + name;
        const QUrl file = Extract(archive, into + "/c" + QString::number(taken));
        if (file.isEmpty())
            continue;
        ++taken;
        pages.push_back(
            {"corpus " + name.toStdString(), archive, file, [archive] { Form1->WebBrowser1->Navigate(archive); }});
    }
    return pages;
}

// Start-up and the title button, ours and the bare programs in turn.
void MeasureStartUp(ScreenWatch &watch, BareView &bare, const std::vector<Page> &pages, const std::string &course,
                    int runs, BenchTable &table)
{
    const std::string reader = QCoreApplication::applicationDirPath().toStdString() + "/../textbook";
    std::vector<double> oursTitle, oursMapped, oursIntro, bareTitle, bareMapped, bareIntro, floorTitle, floorMapped;
    for (int run = 0; run < runs; ++run) {
        const StartRun ours = StartOurs(watch, reader, course);
        const StartRun plain = StartBare(watch, "bare_window", TEXTBOOK_BANNER);
        const StartRun floor = StartBare(watch, "bare_engine_window", TEXTBOOK_BANNER);
        BarePainted(watch, bare, pages[1].file);
        bareIntro.push_back(BarePainted(watch, bare, pages[0].file));
        const std::pair<std::vector<double> *, double> samples[] = {
            {&oursTitle, ours.titlePainted},  {&oursMapped, ours.mainMapped},  {&oursIntro, ours.introPainted},
            {&bareTitle, plain.titlePainted}, {&bareMapped, plain.mainMapped}, {&floorTitle, floor.titlePainted},
            {&floorMapped, floor.mainMapped}};
        for (const auto &[into, value] : samples)
            into->push_back(value);
        std::printf("  run %d: title %.0f/%.0f/%.0f ms, mapped %.0f/%.0f/%.0f ms, introduction %.0f/%.0f ms\n", run + 1,
                    ours.titlePainted, plain.titlePainted, floor.titlePainted, ours.mainMapped, plain.mainMapped,
                    floor.mainMapped, ours.introPainted, bareIntro.back());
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
}

// Menu commands in this process's reader (`area` is its page view), the
// bare view beside it.
void MeasurePages(ScreenWatch &watch, BareView &bare, const std::vector<Page> &pages, const Rect &area, int runs,
                  BenchTable &table)
{
    std::map<std::string, std::vector<double>> oursPage, barePage, oursFrames, bareFrames;
    // The introduction is shown: the first command must change the view.
    pages.back().command();
    Wait(1000);
    for (int run = 0; run < runs; ++run)
        for (const Page &page : pages) {
            int oursSeen = 0, bareSeen = 0;
            oursPage[page.name].push_back(PaintedWhileRunning(watch, area, page.command, &oursSeen));
            barePage[page.name].push_back(BarePainted(watch, bare, page.file, &bareSeen));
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

// Memory after the twelve pages, then its growth over many navigations: the
// reader's window in a process of its own beside the bare view.
void MeasureMemory(BareView &bare, const std::vector<Page> &pages, const std::string &course, int navigations,
                   BenchTable &table)
{
    ChildProcess driven({BenchDir() + "/reader_view"}, course);
    driven.ReadLine(); // the introduction, past the title window
    const auto both = [&](const Page &page) {
        driven.Send(QFileInfo(page.archive).absoluteFilePath().toStdString());
        driven.ReadLine();
        bare.LoadAndWait(page.file);
    };
    for (int i = 0; i < 12; ++i)
        both(pages[size_t(i)]);
    Wait(1000);
    const double oursTwelve = Megabytes(TreeMemory(driven.Pid()));
    const double bareTwelve = Megabytes(TreeMemory(bare.Pid()));
    PrintProcesses("after the twelve pages", driven.Pid(), bare.Pid());
    for (int n = 0; n < navigations; ++n)
        both(pages[size_t(n) % pages.size()]);
    Wait(1000);
    const double oursAfter = Megabytes(TreeMemory(driven.Pid()));
    const double bareAfter = Megabytes(TreeMemory(bare.Pid()));
    PrintProcesses("after the navigations", driven.Pid(), bare.Pid());
    table.Add("memory after the twelve pages", "MB", {oursTwelve}, {bareTwelve}, {Target::RatioAtMost, 1.1});
    table.Add("memory growth over " + std::to_string(navigations) + " navigations", "MB", {oursAfter - oursTwelve},
              {bareAfter - bareTwelve}, {Target::GrowthAtMost, 5});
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
    windowing::TApplication application(argc, argv);
    QDir::setCurrent(course);
    if (!QFileInfo::exists(app::PagePath(1))) {
        std::fprintf(stderr, "bench_screen: no sample course in %s\n", qPrintable(course));
        return 1;
    }
    QTemporaryDir extracted;
    const std::vector<Page> pages = ReadPages(corpus, options.corpus, extracted.path());
    std::printf("bench_screen: %d runs of each start-up figure, %zu pages, %d navigations\n", options.runs,
                pages.size(), options.navigations);
    std::fflush(stdout);

    BareView bare(Rect{kBareX, kBareY, 703, 420});
    bare.LoadAndWait(pages[1].file); // warm
    BenchTable table("bench_screen (ms from outside, on the X screen; baseline: bare programs of the same run)");
    if (!options.repaintOnly)
        MeasureStartUp(watch, bare, pages, course.toStdString(), options.runs, table);
    if (options.startOnly) {
        table.Print();
        return 0;
    }

    browser::TWebBrowser *browser = ShowReaderPastTitle(application, 2000);
    const QPoint corner = browser->mapToGlobal(QPoint(0, 0));
    if (!options.repaintOnly)
        MeasurePages(watch, bare, pages, Rect{corner.x(), corner.y(), browser->width(), browser->height()},
                     options.runs, table);

    // The page view is the engine's and the same either way: left out.
    browser->View()->hide();
    const RepaintTimes repaint = TimeRepaints(Form1, Form1->sSkinManager1, 5);
    browser->View()->show();
    table.Add("full repaint of the main window, skinned against plain Fusion", "ms", repaint.skinned, repaint.plain,
              {Target::RatioAtMost, 2.0});
    if (options.repaintOnly) {
        table.Print();
        return 0;
    }

    MeasureMemory(bare, pages, course.toStdString(), options.navigations, table);
    table.Print();
    table.WriteTsv(BenchDir() + "/bench_screen.tsv");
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
