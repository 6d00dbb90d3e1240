#pragma once

// Runs `steps` from the event loop once `condition` holds, or once `boundMs`
// have passed without it (the steps then record what they see, and the test
// fails on that rather than waiting for ever).
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

inline void WhenTrue(std::function<bool()> condition, std::function<void()> steps, int boundMs = 5000)
{
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [condition = std::move(condition), steps = std::move(steps), since, boundMs, weak = std::weak_ptr(poll)] {
        if (condition() || since->hasExpired(boundMs)) {
            steps();
            return;
        }
        if (auto next = weak.lock())
            QTimer::singleShot(10, [next] { (*next)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}
