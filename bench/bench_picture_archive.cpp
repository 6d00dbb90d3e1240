// A picture-heavy page, measured from outside on the X screen: a 150 MB
// archive of one page and 1,600 pictures, opened in the real reader, set
// beside a warmed bare web view loading the same page and pictures as plain
// files, run by run in turn, each side first in every other run:
//  - open -> the first picture painted (its own rectangle on the screen);
//  - open -> every picture painted (the rectangle of all of them settled);
//  - memory of all processes (ours: this process and the engine's below it)
//    once every picture is painted.
// Each run opens the archive as read anew (its file is touched, so the cache
// reads it again). The archive and its extracted files are generated into
// the build tree on the first run and kept there.
//
//   bench_picture_archive [--runs N]
#include "benchsupport.h"
#include "benchtable.h"
#include "childprocess.h"
#include "readerpasttitle.h"
#include "screenwatch.h"

#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"

#include "support/linkedbrowser.h"
#include "support/splashdismisser.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineView>

#include <atomic>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr int kPictures = 1600;
constexpr qint64 kArchiveBytes = qint64(150) << 20;
constexpr int kColumns = 40, kShownWidth = 10, kShownHeight = 8; // on the page: 400 x 320 pixels
constexpr int kSettleMs = 1000, kTimeoutMs = 60000;
constexpr int kBareX = 1000, kBareY = 100;

std::string BenchDir() { return QCoreApplication::applicationDirPath().toStdString(); }

// A picture of noise over a colour of its own, different for each index,
// whose PNG is about `bytes` long (stored, not compressed).
QByteArray NoisePng(int index, qint64 bytes)
{
    const int width = 200, height = int(std::max<qint64>(8, bytes / (qint64(width) * 3)));
    const uchar tint[3] = {uchar(index * 37 % 128), uchar(index * 71 % 128), uchar(index * 113 % 128)};
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator random(quint32(index) + 1);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        random.fillRange(reinterpret_cast<quint32 *>(line), width * 3 / 4);
        for (int x = 0; x < width * 3; ++x)
            line[x] = uchar((line[x] & 0x7f) + tint[x % 3]);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100); // the least squeezing: quick to write
    return png;
}

QByteArray PageHtml()
{
    QByteArray html = "<html><head><meta charset=utf-8><title>Pictures</title><style>"
                      "body{margin:0;background:#fff}div{width:" +
                      QByteArray::number(kColumns * kShownWidth) +
                      "px}img{float:left;display:block}</style></head><body><div>";
    for (int i = 0; i < kPictures; ++i)
        html += "<img width=" + QByteArray::number(kShownWidth) + " height=" + QByteArray::number(kShownHeight) +
                " src=\"pictures.files/p" + QByteArray::number(i) + ".png\">";
    return html + "</div></body></html>";
}

// The archive, and beside it the same page and pictures as plain files.
bool WriteArchive(const QString &archive, const QString &extracted)
{
    QDir().mkpath(extracted + "/pictures.files");
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray html = PageHtml();
    file.write("MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"B\"\r\n\r\n"
               "--B\r\nContent-Location: file:///C:/P/pictures.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
               html + "\r\n");
    QFile page(extracted + "/pictures.htm");
    if (!page.open(QIODevice::WriteOnly) || page.write(html) != html.size())
        return false;
    // Base64 and its line breaks make a picture 1.37 times its size.
    const qint64 pictureBytes = kArchiveBytes / kPictures * 100 / 137;
    for (int i = 0; i < kPictures; ++i) {
        const QByteArray png = NoisePng(i, pictureBytes);
        const QByteArray name = "pictures.files/p" + QByteArray::number(i) + ".png";
        WritePicturePart(file, "file:///C:/P/" + name, png);
        QFile picture(extracted + "/" + QString::fromLatin1(name));
        if (!picture.open(QIODevice::WriteOnly) || picture.write(png) != png.size())
            return false;
    }
    file.write("--B--\r\n");
    return file.error() == QFile::NoError;
}

void WriteBlank(const QString &archive, const QString &page)
{
    const QByteArray html = "<html><head><meta charset=utf-8><style>body{margin:0;background:#fff}</style></head>"
                            "<body></body></html>";
    QFile file(archive);
    if (file.open(QIODevice::WriteOnly))
        file.write("MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"B\"\r\n\r\n--B\r\n"
                   "Content-Location: file:///C:/P/blank.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
                   html + "\r\n--B--\r\n");
    QFile plain(page);
    if (plain.open(QIODevice::WriteOnly))
        plain.write(html);
}

// A new modification time, so that the reader's cache reads the file again.
void Touch(const QString &path)
{
    static qint64 seconds = 1000000000;
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ++seconds;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

struct Opening {
    double firstMs = -1, allMs = -1;
};

// Runs `open` on this thread's event loop while two watchers, each with a
// connection of its own, poll the first picture and the whole grid of them.
Opening Measure(const Rect &area, const std::function<void()> &open)
{
    const Rect first{area.x, area.y, kShownWidth, kShownHeight};
    const Rect all{area.x, area.y, kColumns * kShownWidth, kPictures / kColumns * kShownHeight};
    ScreenWatch firstWatch, allWatch;
    const std::uint64_t firstBefore = firstWatch.HashOf(first), allBefore = allWatch.HashOf(all);
    Opening result;
    std::atomic<int> done{0};
    const auto start = BenchClock::now();
    open();
    std::thread firstPoller([&] {
        result.firstMs = firstWatch.PaintedAfter(first, start, firstBefore, kSettleMs, kTimeoutMs);
        ++done;
    });
    std::thread allPoller([&] {
        result.allMs = allWatch.PaintedAfter(all, start, allBefore, kSettleMs, kTimeoutMs);
        ++done;
    });
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done == 2)
            loop.quit();
    });
    check.start(2);
    loop.exec();
    firstPoller.join();
    allPoller.join();
    return result;
}

// Waits until the reader's view has finished loading after `command`.
void Loaded(browser::TWebBrowser *browser, const std::function<void()> &command)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(browser->View(), &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    timeout.start(kTimeoutMs);
    command();
    loop.exec();
}

void Wait(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec();
}

int RunsOf(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            return std::max(1, std::atoi(argv[i + 1]));
    return 10;
}

// The figures of the runs; a time that never settled is left out.
struct Samples {
    std::vector<double> first, all, memory;
    void Add(const Opening &opening, double megabytes)
    {
        if (opening.firstMs >= 0)
            first.push_back(opening.firstMs);
        if (opening.allMs >= 0)
            all.push_back(opening.allMs);
        memory.push_back(megabytes);
    }
};

// The two sides of a run: the reader in this process, the bare view beside
// it; each run shows a blank page first, then opens the pictures.
struct Sides {
    browser::TWebBrowser *browser;
    Rect oursArea, bareArea;
    QString archive, blank, extracted;
    ChildProcess *bare;

    void BareLoad(const QString &file) const { bare->Send(QUrl::fromLocalFile(file).toEncoded().toStdString()); }

    Opening Ours(Samples &samples) const
    {
        Loaded(browser, [&] { browser->Navigate(blank); });
        Wait(300);
        Touch(archive);
        const Opening opening = Measure(oursArea, [&] { browser->Navigate(archive); });
        samples.Add(opening, double(TreeMemory(getpid(), bare->Pid())) / (1 << 20));
        return opening;
    }

    Opening Bare(Samples &samples) const
    {
        BareLoad(extracted + "/blank.htm");
        bare->ReadLine();
        Wait(300);
        const Opening opening = Measure(bareArea, [&] { BareLoad(extracted + "/pictures.htm"); });
        bare->ReadLine();
        samples.Add(opening, double(TreeMemory(bare->Pid())) / (1 << 20));
        return opening;
    }
};

void Report(const Samples &ours, const Samples &plain)
{
    BenchTable table("bench_picture_archive (150 MB archive, 1,600 pictures; baseline: a bare web view on the "
                     "extracted files, same run)");
    table.Add("open -> first picture painted", "ms", ours.first, plain.first, {Target::RatioAtMost, 1.2});
    table.Add("open -> every picture painted", "ms", ours.all, plain.all, {Target::RatioAtMost, 1.0});
    table.Add("memory once every picture is painted", "MB", ours.memory, plain.memory, {Target::RatioAtMost, 1.1});
    table.Print();
    table.WriteTsv(BenchDir() + "/bench_picture_archive.tsv");
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = RunsOf(argc, argv);
    if (!ScreenWatch().Ok()) {
        std::fprintf(stderr, "bench_picture_archive: no X display (run it under Xvfb: make bench does)\n");
        return 1;
    }
    app::PrepareProcess();
    UseLinkedBrowser();
    windowing::TApplication application(argc, argv);
    const QString root = QCoreApplication::applicationDirPath() + "/picture-archive";
    const QString archive = root + "/Data/pictures.mht", blank = root + "/Data/blank.mht";
    const QString extracted = root + "/extracted";
    QDir().mkpath(root + "/Data");
    if (QFileInfo(archive).size() < kArchiveBytes * 9 / 10 && !WriteArchive(archive, extracted)) {
        std::fprintf(stderr, "bench_picture_archive: cannot write %s\n", qPrintable(archive));
        return 1;
    }
    WriteBlank(blank, extracted + "/blank.htm");
    QDir::setCurrent(root);
    std::printf("bench_picture_archive: %.0f MB archive of %d pictures, %d runs\n",
                Megabytes(QFileInfo(archive).size()), kPictures, runs);
    std::fflush(stdout);

    browser::TWebBrowser *browser = ShowReaderPastTitle(application, 2000);
    const QPoint corner = browser->mapToGlobal(QPoint(0, 0));
    const Rect bareArea{kBareX, kBareY, 703, 420};
    ChildProcess bare({BenchDir() + "/bare_view", std::to_string(bareArea.x), std::to_string(bareArea.y),
                       std::to_string(bareArea.width), std::to_string(bareArea.height)},
                      "");
    const Sides sides{
        browser, {corner.x(), corner.y(), browser->width(), browser->height()}, bareArea, archive, blank, extracted,
        &bare};
    sides.BareLoad(extracted + "/blank.htm");
    bare.ReadLine(); // warm

    Samples ours, plain;
    for (int run = 0; run < runs; ++run) {
        // Each side goes first in every other run.
        Opening mine, theirs;
        if (run % 2) {
            theirs = sides.Bare(plain);
            mine = sides.Ours(ours);
        } else {
            mine = sides.Ours(ours);
            theirs = sides.Bare(plain);
        }
        std::printf("  run %d: first picture %.0f/%.0f ms, all %.0f/%.0f ms, memory %.0f/%.0f MB\n", run + 1,
                    mine.firstMs, theirs.firstMs, mine.allMs, theirs.allMs, ours.memory.back(), plain.memory.back());
        std::fflush(stdout);
    }

    Report(ours, plain);
    bare.End();
    application.RunEndSteps();
    return 0;
}
