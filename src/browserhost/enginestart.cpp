#include "browserhost/enginestart.h"

#include "browserhost/moduleloading.h"
#include "browserhost/sharecontext.h"
#include "windowing/application.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

namespace browserhost {

using browsermodule::Failure;
using browsermodule::Outcome;

namespace {

// The kind the start-up box names: the page-view component could not be made.
const char *const kFailureKind = "EOleSysError";

constexpr int kSteps = 4;
const char *const kStepNames[kSteps] = {"share context", "module", "schemes and helper", "engine"};

} // namespace

Q_LOGGING_CATEGORY(StartLog, "textbook.start", QtWarningMsg)

EngineStart &EngineStart::Instance()
{
    static auto *start = new EngineStart; // lives as long as the module it loads
    return *start;
}

void EngineStart::Begin()
{
    if (begun_)
        return;
    begun_ = true;
    QTimer::singleShot(0, this, &EngineStart::RunStep);
}

void EngineStart::RunStep()
{
    QElapsedTimer took;
    took.start();
    const Outcome failed = Step(next_);
    qCDebug(StartLog, "%s: %lld ms", kStepNames[next_], took.elapsed());
    if (failed) {
        Fail(*failed);
        return;
    }
    if (++next_ < kSteps) {
        QTimer::singleShot(0, this, &EngineStart::RunStep);
        return;
    }
    ready_ = true;
    emit Ready(module_);
}

Outcome EngineStart::Step(int index)
{
    switch (index) {
    case 0:
        // Before the engine's first library is in: it takes the context it finds.
        if (const auto problem = MakeGlobalShareContext())
            return Failure{QLatin1String(kFailureKind), *problem};
        return std::nullopt;
    case 1: {
        const auto entry = LoadModule();
        if (!entry)
            return Failure{QLatin1String(kFailureKind), entry.error()};
        module_ = (*entry)();
        return std::nullopt;
    }
    case 2: return module_->Prepare();
    default: {
        if (Outcome failed = module_->StartEngine())
            return failed;
        // After the windows and their views are gone.
        if (auto *application = windowing::TApplication::Instance())
            application->AddShutdownStep([module = module_] { module->Shutdown(); });
        return std::nullopt;
    }
    }
}

void EngineStart::Fail(const Failure &failure)
{
    // Said on the terminal too, for whoever started the program from one
    // (where nothing is shown, the start-up text itself goes there).
    if (!windowing::IsHeadlessPlatform())
        qCritical("%s: %s", qPrintable(failure.className), qPrintable(failure.message));
    if (auto *application = windowing::TApplication::Instance())
        application->FailStartup(failure.className, failure.message);
}

} // namespace browserhost
