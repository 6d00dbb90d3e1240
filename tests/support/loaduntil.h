#pragma once

// Runs a command on a page view and waits until a load has ended well with
// `shown` true; false when that did not happen within the bound.
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

inline bool LoadUntil(QWebEngineView *view, const std::function<void()> &command, const std::function<bool()> &shown,
                      int timeoutMs)
{
    bool done = false;
    QEventLoop loop;
    QObject watch; // the connections end with this call
    const auto finishIfShown = [&] {
        if (!done && shown()) {
            done = true;
            loop.quit();
        }
    };
    // A refused navigation of the step before (a link out of the textbook)
    // may report its failed end only now, while the command's load of the
    // same address is still under way: only an end that went well counts.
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
