#pragma once

#include "windowing/exceptions.h"

#include <QObject>

#include <functional>

namespace browser {

// What the keys and the page's context menu ask of the browser, handed to
// them so that they need not know the component they are part of. Back and
// Forward throw when there is no entry to move to, as the browser's do.
struct ReaderCommands {
    QObject *owner = nullptr; // the commands are used only while it lives
    std::function<void()> goBack;
    std::function<void()> goForward;
    std::function<void()> reload;
    std::function<void()> openFind;
    std::function<void()> findNext;
    std::function<void()> findPrevious;
    std::function<void()> print;
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> zoomReset;
};

// A move through the history from a key or a menu, where no entry to move to
// is no error (as the toolbar buttons do).
inline std::function<void()> IgnoringNoEntry(std::function<void()> move)
{
    return [move = std::move(move)] { windowing::Discarding(move); };
}

} // namespace browser
