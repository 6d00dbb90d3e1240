#pragma once

// What the figures of bench_screen share: where the windows sit, how long a
// rectangle must stay unchanged to count as painted, and the programs that
// are measured from outside, each driven by lines on its standard input and
// answering "loaded" for each load: reader_view (the reader's main window)
// and bare_view.
#include "benchtable.h"
#include "childprocess.h"
#include "extractedpages.h"
#include "screenwatch.h"

#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace skin {
class TsSkinManager;
}
class QWidget;

constexpr int kBareX = 1000, kBareY = 100;
constexpr int kSettleMs = 500, kTimeoutMs = 20000;
// Where the title window appears, the reader's and the bare one's.
constexpr Rect kTitleRect{101, 74, 835, 610};
constexpr int kAsideX = 1900, kAsideY = 1190; // the pointer off every window, so nothing shows it hovering

std::string BenchDir();
std::vector<double> Ok(const std::vector<double> &samples);
double Megabytes(long long bytes);
// The main window, told from the title window by its width.
bool IsMainWindow(const Rect &rect);
bool IsTitleWindow(const Rect &rect);

// The reader as a user starts it (in the course folder).
std::string ReaderPath();
// bare_window or bare_engine_window with its main window over `main`.
std::vector<std::string> BareWindowArgv(const std::string &program, const Rect &main);

// What a program's start shows once settled: its main window as mapped and
// the title window's pixels; `main.width` is 0 when either never came.
struct TitleLook {
    Rect main;
    std::uint64_t title = 0;
};
TitleLook LearnTitle(ScreenWatch &watch, const std::vector<std::string> &argv, const std::string &directory);

// A program measured from outside whose page view covers `Area()`.
class DrivenView {
public:
    DrivenView(const std::vector<std::string> &argv, const std::string &directory, const Rect &area)
        : process_(std::make_unique<ChildProcess>(argv, directory)), area_(area)
    {
    }
    pid_t Pid() const { return process_->Pid(); }
    const Rect &Area() const { return area_; }
    // The page view's rectangle within its window.
    const Rect &Offset() const { return offset_; }
    void SetArea(const Rect &area, const Rect &offset)
    {
        area_ = area;
        offset_ = offset;
    }
    void Send(const std::string &line) { process_->Send(line); }
    std::string ReadLine() { return process_->ReadLine(); }
    // Sends a load and waits for its answer.
    bool LoadAndWait(const std::string &line)
    {
        Send(line);
        return ReadLine() == "loaded";
    }

private:
    std::unique_ptr<ChildProcess> process_;
    Rect area_, offset_;
};

// reader_view in the course folder, past its title window with the
// introduction loaded; its area is its page view.
std::unique_ptr<DrivenView> StartReaderView(const std::string &course);
// bare_view with its page view over `area`, `url` loaded and answered.
std::unique_ptr<DrivenView> StartBareView(const Rect &area, const QUrl &url);
// The line that loads `url` in bare_view.
std::string BareLoad(const QUrl &url);

// Distinct frames the rectangle showed after the one it had, the settled one
// included: 1 when the page came at once, more when a blank or half-built
// page came first.
int FramesShown(const std::vector<Frame> &frames);

// Sends `line` to `view` and polls its area until it is painted; the load's
// answer is read afterwards.
double PaintedAfterCommand(ScreenWatch &watch, DrivenView &view, const std::string &line, int *frames = nullptr);

// The figures, each adding its rows to `table`.
void MeasureStartUp(ScreenWatch &watch, const std::vector<Page> &pages, const std::string &course, int runs,
                    BenchTable &table);
void MeasurePages(ScreenWatch &watch, const std::vector<Page> &pages, const std::string &course, int runs,
                  BenchTable &table);
// Memory of the process tree when the title window's first frame is painted.
void MeasureTitleMemory(ScreenWatch &watch, const std::string &course, int runs, BenchTable &table);
// The longest the UI thread leaves the title window unanswered while it is up.
void MeasureTitleStalls(ScreenWatch &watch, const std::string &course, int runs, BenchTable &table);
void MeasureMemory(const std::vector<Page> &pages, const std::string &course, int navigations, BenchTable &table);
void MeasureRepaint(QWidget *window, skin::TsSkinManager *manager, int blocks, BenchTable &table);
