#pragma once

#include "browsermodule/browsermodule.h"

#include <QLoggingCategory>
#include <QObject>

namespace browserhost {

// Each step of the start and its time, for whoever wonders why the page comes
// when it does (QT_LOGGING_RULES="textbook.start.debug=true").
Q_DECLARE_LOGGING_CATEGORY(StartLog)

// The web engine's start, once for the process, each step in a turn of the
// event loop of its own so the windows on the screen keep repainting and
// taking clicks in between: the GL share context, the module, the engine's
// schemes and helper check, the engine itself. A step that fails ends the
// program with the start-up failure box; nothing is left half started.
class EngineStart : public QObject {
    Q_OBJECT
public:
    static EngineStart &Instance();

    // Begins the start; nothing once begun.
    void Begin();
    // The started module, or null while it starts (or failed).
    browsermodule::BrowserModule *Module() const { return ready_ ? module_ : nullptr; }

signals:
    void Ready(browsermodule::BrowserModule *module);

private:
    EngineStart() = default;
    void RunStep();
    browsermodule::Outcome Step(int index);
    void Fail(const browsermodule::Failure &failure);

    bool begun_ = false;
    bool ready_ = false;
    int next_ = 0;
    browsermodule::BrowserModule *module_ = nullptr;
};

} // namespace browserhost
