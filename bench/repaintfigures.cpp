// The main window's full repaint (every widget painted into an image the
// size of the window), with its skin and in plain Fusion. A sample times
// enough repaints in a row to last tens of milliseconds, so the clock's and
// the scheduler's grain stay small beside it; blocks of samples alternate
// the two looks, and the order within each pair of blocks alternates too.
#include "screenfigures.h"

#include "skin/data/tsskinmanager.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSampleMs = 40;
constexpr int kSamplesPerBlock = 10;

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Milliseconds per repaint over `count` repaints in a row.
double TimeRepaints(QWidget *window, QImage &image, int count)
{
    const auto start = BenchClock::now();
    for (int i = 0; i < count; ++i)
        window->render(&image);
    return MsBetween(start, BenchClock::now()) / count;
}

// Repaints that last about kSampleMs in the present look.
int RepaintsPerSample(QWidget *window, QImage &image)
{
    TimeRepaints(window, image, 3);
    const double each = std::max(0.001, TimeRepaints(window, image, 10));
    return std::max(1, int(std::ceil(kSampleMs / each)));
}

} // namespace

void MeasureRepaint(QWidget *window, skin::TsSkinManager *manager, int blocks, BenchTable &table)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); // the look without a skin
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    int count[2] = {0, 0}; // repaints per sample: plain, skinned
    for (const bool skinned : {false, true}) {
        manager->setActive(skinned);
        Wait(200);
        count[skinned] = RepaintsPerSample(window, image);
    }
    std::vector<double> times[2];
    for (int pair = 0; pair < blocks; ++pair)
        for (int half = 0; half < 2; ++half) {
            const bool skinned = (pair + half) % 2 == 0;
            manager->setActive(skinned);
            Wait(200);
            for (int i = 0; i < kSamplesPerBlock; ++i)
                times[skinned].push_back(TimeRepaints(window, image, count[skinned]));
        }
    std::printf("  full repaint: %d repaints a sample skinned, %d plain\n", count[1], count[0]);
    table.Add("full repaint of the main window, skinned against plain Fusion", "ms", times[1], times[0],
              {Target::RatioAtMost, 2.0});
}
