// A 200 MB archive of 5,000 parts opened in the real browser component: the
// longest stall of the window's event loop while it opens, the time it
// takes, and the memory it costs, each beside the same figure for a small
// page (or a plain read of the file) measured in the same run.
#include "benchsupport.h"

#include "browser/harness/fixtures.h"
#include "browser/harness/viewharness.h"
#include "archive/mhtarchive.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <zlib.h>

namespace {

// Counts the pictures only: with the page itself the archive has 5,001 parts. 5,000 times 40 KB of
// base64 gives the 200 MB or so of the whole file.
constexpr int kParts = 5000;
constexpr int kPayload = 30 * 1024; // bytes of each picture, 40 KB once in base64

// A 1x1 PNG padded with a private chunk that decoders skip.
QByteArray PaddedPng(int index)
{
    QByteArray png = FixturePng();
    // Type and payload are kept together because a PNG chunk's CRC covers both, but not the length
    // field. The lower-case first letter of the type marks the chunk as optional to decoders. The
    // filler letter repeats every 26 pictures: index 27 is filled with 'b'.
    QByteArray chunk = "prVt" + QByteArray(kPayload, char('a' + index % 26));
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size())));
    QByteArray out;
    // Counts the payload without the four type bytes, as PNG requires. Both numbers go out high
    // byte first: 30720 is 0x7800, written as 00 00 78 00.
    const quint32 length = kPayload;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((length >> shift) & 0xff);
    out += chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((crc >> shift) & 0xff);
    // 33 is the 8-byte signature plus the 25 bytes of IHDR (length 4, type 4, data 13, CRC 4).
    // IHDR must stay the first chunk, so nothing may go in earlier.
    png.insert(33, out); // after the header chunk
    return png;
}

// Returns the archive's size, or -1 if it cannot be opened. QFile creates no folders, so the
// parent folder must exist already.
qint64 WriteBigArchive(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QByteArray html = "<html><head><meta charset=utf-8><title>Big</title></head><body>";
    for (int i = 0; i < kParts; ++i)
        html += "<img width=8 height=8 src=\"big.files/p" + QByteArray::number(i) + ".png\">";
    html += "</body></html>";
    file.write("MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"B\"\r\n\r\n"
               "--B\r\nContent-Location: file:///C:/Big/big.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
               html + "\r\n");
    for (int i = 0; i < kParts; ++i)
        WritePicturePart(file, "file:///C:/Big/big.files/p" + QByteArray::number(i) + ".png", PaddedPng(i));
    file.write("--B--\r\n");
    return file.size();
}

// The longest wait between turns of the event loop while `work` runs.
struct StallWatch {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    StallWatch()
    {
        // Qt's default coarse timer may drift by 5% of its interval; the precise type keeps that
        // slack out of the gaps measured.
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(2);
        // The handler keeps the address of this object, so a StallWatch must not be copied or
        // moved once built.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // A blocked loop delivers the tick late, and the gap shows it: ticks at 2, 4 and 60 ms
            // give a longest wait of 56. Even an idle loop reports about 2 ms, the interval
            // itself.
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
    }
    void Start()
    {
        clock.start();
        last = 0;
        longest = 0;
        timer.start();
    }
    qint64 Stop()
    {
        timer.stop();
        // Counts the stretch since the last tick too, since a stall still running at the end has
        // had no tick to report it. With the last tick at 60 and Stop at 95, that stretch is 35
        // ms.
        return std::max(longest, clock.elapsed() - last);
    }
};

struct Opening {
    qint64 stallMs = 0, openMs = 0, peakGrowth = 0;
    int shown = 0;
};

Opening Open(ViewHarness &view, const QString &path, int pictures)
{
    Opening result;
    StallWatch watch;
    // Taken before the peak is reset, so that peakGrowth is the highest resident size during this
    // opening less the size at its start. Memory taken and freed again along the way still counts.
    const qint64 before = ProcessMemory(0, "VmRSS");
    ResetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    watch.Start();
    view.Navigate(path, 120000);
    // Until every picture is decoded, the page is not open yet.
    const QString count = QStringLiteral(
        "Array.from(document.images).filter(function(i){return i.complete && i.naturalWidth > 0;}).length");
    // A broken image is also "complete", hence the width test in the script. The wait runs the
    // event loop, so the watch keeps ticking. After 120 s the loop gives up and `shown` keeps the
    // last, lower count for the caller to judge.
    while ((result.shown = view.Evaluate(count, 60000).toInt()) < pictures && clock.elapsed() < 120000)
        QTest::qWait(20);
    result.openMs = clock.elapsed();
    result.stallMs = watch.Stop();
    result.peakGrowth = ProcessMemory(0, "VmHWM") - before;
    return result;
}

void Report(const char *figure, double value, const char *unit, double baseline, const char *baselineWhat)
{
    // A baseline of zero milliseconds prints a ratio of 0.00 instead of dividing by it.
    std::printf("%-52s %10.1f %-3s  baseline %10.1f %-3s (%s)  ratio %6.2f\n", figure, value, unit, baseline, unit,
                baselineWhat, baseline > 0 ? value / baseline : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    PrepareHeadlessEngine();
    // Qt accepts custom URL schemes and the shared-context attribute only before the application
    // object exists, so these calls must stay above it.
    browser::BrowserEngine::RegisterSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString big = dir.path() + "/Data/big.mht", small = dir.path() + "/Data/small.mht";
    WriteFile(small, FixtureArchive("Small"));
    const qint64 size = WriteBigArchive(big);
    if (size <= 0) {
        std::fprintf(stderr, "bench_big_archive: cannot write %s\n", qPrintable(big));
        return 1;
    }
    std::printf("bench_big_archive: %.0f MB archive of %d parts\n", Megabytes(size), kParts + 1);

    // The file alone: read, and parsed off the engine.
    QElapsedTimer clock;
    clock.start();
    {
        QFile file(big);
        file.open(QIODevice::ReadOnly);
        const qint64 read = file.readAll().size();
        Q_UNUSED(read);
    }
    // restart() returns the reading time and sets the clock to zero, so parseMs covers the
    // LoadArchiveFile call alone.
    const qint64 readMs = clock.restart();
    if (!browser::LoadArchiveFile(big).has_value()) {
        std::fprintf(stderr, "bench_big_archive: the archive did not parse\n");
        return 1;
    }
    const qint64 parseMs = clock.elapsed();

    int rc = 0;
    {
        ViewHarness view;
        Open(view, small, 1); // the engine's start, outside every figure
        const Opening baseline = Open(view, small, 1);
        const Opening opening = Open(view, big, kParts);
        const Opening again = Open(view, big, kParts);
        const qint64 renderer = ProcessMemory(view.Page()->renderProcessPid(), "VmRSS");

        Report("parse the archive, ms", double(parseMs), "ms", double(readMs), "read the file");
        Report("longest stall while it opens, ms", double(opening.stallMs), "ms", double(baseline.stallMs),
               "small page");
        Report("open until every picture is shown, ms", double(opening.openMs), "ms", double(baseline.openMs),
               "small page");
        Report("open again (parsed), ms", double(again.openMs), "ms", double(opening.openMs), "first opening");
        Report("peak memory growth of this process, MB", Megabytes(opening.peakGrowth), "MB",
               Megabytes(baseline.peakGrowth), "small page");
        // Here the baseline column is the archive's size, so the ratio is the very figure limited
        // to 2 below.
        Report("growth beyond the small page's, MB", Megabytes(opening.peakGrowth - baseline.peakGrowth), "MB",
               Megabytes(size), "archive size");
        std::printf("%-52s %10.1f MB\n", "page process after it, MB", Megabytes(renderer));
        std::printf("%-52s %10d of %d\n", "pictures shown", opening.shown, kParts);
        // Only the first big opening is judged; the second is just reported. For a 200 MB file,
        // 390 MB beyond the small page's growth passes and 410 MB fails, as does a single picture
        // not shown in time.
        if (opening.shown < kParts || opening.stallMs > 100 || opening.peakGrowth - baseline.peakGrowth > 2 * size)
            rc = 1;
    }
    // The harness went out of scope with the block above, so the engine is released after its view
    // and while the application object still lives.
    browser::BrowserEngine::Release();
    std::printf("bench_big_archive: %s\n",
                rc == 0 ? "within limits (stall <= 100 ms, growth < 2x size)" : "OUT OF LIMITS");
    return rc;
}
