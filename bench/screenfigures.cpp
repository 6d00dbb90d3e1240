/*
 * Starts the programs under measurement and turns screen polling into samples. A view answers each
 * load with one line, so a start reads the first answer before it returns, and PaintedAfterCommand
 * reads one per command; that keeps commands and answers in step. A paint that never settled comes
 * back as a negative sample, which Ok drops.
 */
#include "screenfigures.h"

#include <QCoreApplication>

#include <sstream>

std::string BenchDir() { return QCoreApplication::applicationDirPath().toStdString(); }

std::vector<double> Ok(const std::vector<double> &samples)
{
    std::vector<double> ok;
    for (double s : samples)
        if (s >= 0)
            ok.push_back(s);
    return ok;
}

double Megabytes(long long bytes) { return double(bytes) / (1 << 20); }

// kTitleRect is 835 wide, so 750 parts the two windows: 835 counts as the title window, 749 as the
// main one.
bool IsMainWindow(const Rect &rect) { return rect.width < 750; }

bool IsTitleWindow(const Rect &rect) { return !IsMainWindow(rect); }

std::string ReaderPath() { return BenchDir() + "/../textbook"; }

std::vector<std::string> BareWindowArgv(const std::string &program, const Rect &main)
{
    return {BenchDir() + "/" + program, TEXTBOOK_BANNER,
            std::to_string(main.x),     std::to_string(main.y),
            std::to_string(main.width), std::to_string(main.height)};
}

TitleLook LearnTitle(ScreenWatch &watch, const std::vector<std::string> &argv, const std::string &directory)
{
    TitleLook look;
    watch.MovePointer(kAsideX, kAsideY);
    // Taken before the process starts, so a title window painted while the main one is still
    // awaited counts as a change.
    const std::uint64_t background = watch.HashOf(kTitleRect);
    const auto start = BenchClock::now();
    ChildProcess process(argv, directory);
    Rect main;
    BenchClock::time_point mapped;
    if (!watch.WaitForWindow(process.Pid(), kTimeoutMs, IsMainWindow, &main, &mapped) ||
        watch.PaintedAfter(kTitleRect, start, background, kSettleMs, kTimeoutMs) < 0)
        return look;
    look.main = main;
    look.title = watch.HashOf(kTitleRect);
    return look;
}

std::unique_ptr<DrivenView> StartReaderView(const std::string &course)
{
    // The area stays empty until the "where" answer below fills it; the program itself decides
    // where its window sits.
    auto view = std::make_unique<DrivenView>(std::vector<std::string>{BenchDir() + "/reader_view"}, course, Rect{});
    view->ReadLine(); // the introduction, past the title window
    view->Send("where");
    std::istringstream answer(view->ReadLine());
    std::string word;
    Rect area, offset;
    answer >> word >> area.x >> area.y >> area.width >> area.height >> offset.x >> offset.y;
    offset.width = area.width;
    offset.height = area.height;
    view->SetArea(area, offset);
    return view;
}

std::string BareLoad(const QUrl &url) { return url.toEncoded().toStdString(); }

std::unique_ptr<DrivenView> StartBareView(const Rect &area, const QUrl &url)
{
    auto view = std::make_unique<DrivenView>(
        std::vector<std::string>{BenchDir() + "/bare_view", std::to_string(area.x), std::to_string(area.y),
                                 std::to_string(area.width), std::to_string(area.height), BareLoad(url)},
        "", area);
    view->ReadLine();
    return view;
}

// The first entry is normally the picture already there: old page, blank, new page makes three
// entries and gives 2.
int FramesShown(const std::vector<Frame> &frames) { return frames.empty() ? 0 : int(frames.size()) - 1; }

double PaintedAfterCommand(ScreenWatch &watch, DrivenView &view, const std::string &line, int *frames)
{
    const std::uint64_t before = watch.HashOf(view.Area());
    const auto start = BenchClock::now();
    view.Send(line);
    std::vector<Frame> seen;
    const double ms = watch.PaintedAfter(view.Area(), start, before, kSettleMs, kTimeoutMs, &seen);
    if (frames)
        *frames = FramesShown(seen);
    // Read only after polling, so waiting for the answer can't delay a sample; left unread, it
    // would pass for the answer to the next command.
    view.ReadLine();
    return ms;
}
