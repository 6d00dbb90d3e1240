#include "browser/reading/pagezoom.h"

#include <QEvent>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace browser {

namespace {

constexpr std::array<double, 15> kLevels{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0,
                                         1.1,  1.25, 1.5, 1.75, 2.0,  2.5, 3.0};
constexpr double kDefault = 1.0;

// The run's level, shared by every view; user-interface thread only (keys,
// the wheel and page loads set and read it there), so it needs no lock.
double g_factor = kDefault;

} // namespace

PageZoom::PageZoom(QWebEngineView *view) : QObject(view), view_(view)
{
    // The engine puts a new site at its own level: set ours again on every page.
    connect(view_, &QWebEngineView::urlChanged, this, &PageZoom::Apply);
    connect(view_, &QWebEngineView::loadFinished, this, [this] {
        Apply();
        WatchWheel();
    });
    WatchWheel();
    Apply();
}

double PageZoom::Factor() { return g_factor; }

void PageZoom::In() { Step(+1); }
void PageZoom::Out() { Step(-1); }

void PageZoom::Reset()
{
    g_factor = kDefault;
    Apply();
}

void PageZoom::Step(int direction)
{
    // The nearest level beyond the present one, whatever it was set to.
    double next = g_factor;
    if (direction > 0) {
        auto it = std::upper_bound(kLevels.begin(), kLevels.end(), g_factor + 1e-6);
        if (it != kLevels.end())
            next = *it;
    } else {
        auto it = std::lower_bound(kLevels.begin(), kLevels.end(), g_factor - 1e-6);
        if (it != kLevels.begin())
            next = *(it - 1);
    }
    g_factor = next;
    Apply();
}

void PageZoom::Apply()
{
    if (std::abs(view_->zoomFactor() - g_factor) > 1e-6)
        view_->setZoomFactor(g_factor);
}

void PageZoom::WatchWheel()
{
    // The widget that takes input is made by the engine and may be made anew.
    if (QWidget *input = view_->focusProxy())
        input->installEventFilter(this);
}

bool PageZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                Step(delta > 0 ? +1 : -1);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace browser
