#pragma once

// Runs a command on a page view and waits until a load has ended well with
// `shown` true; false when that did not happen within the bound.
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

// Waits in an event loop of its own until `condition` holds; false after
// the bound. (Polling with sleeps starves the engine's tasks on this thread.)
inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

inline bool LoadUntil(QWebEngineView *view, const std::function<void()> &command, const std::function<bool()> &shown,
                      int timeoutMs)
{
    // A load of the step before still under way (a refused navigation ends
    // a little after the click) would overlap the command's, and the engine
    // reports overlapping loads as one, or not at all: the command waits.
    if (!WaitUntil([view] { return !view->page()->isLoading(); }, timeoutMs))
        return false;
    bool done = false;
    QEventLoop loop;
    QObject watch; // the connections end with this call
    const auto finishIfShown = [&] {
        if (!done && shown()) {
            done = true;
            loop.quit();
        }
    };
    // A failed end is not the command's page (a refused navigation's).
    QObject::connect(view, &QWebEngineView::loadFinished, &watch, [&](bool ok) {
        if (ok)
            finishIfShown();
    });
    // Loads that overlap (one the page began and that was refused, then the
    // command's) are reported as one, and that report may never come; a new
    // address that has finished loading counts as well.
    const QUrl before = view->url();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watch, [&] {
        if (view->url() != before && !view->page()->isLoading())
            finishIfShown();
    });
    poll.start(20);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    command();
    if (!done)
        loop.exec();
    return done;
}
