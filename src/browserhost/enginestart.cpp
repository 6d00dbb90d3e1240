#include "browserhost/enginestart.h"

#include "browserhost/moduleloading.h"
#include "browserhost/sharecontext.h"
#include "windowing/application.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QTimer>

#include <memory>
#include <optional>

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
    // A step still running off the UI thread when the program ends is waited for.
    if (auto *application = windowing::TApplication::Instance())
        application->AddShutdownStep([this] {
            if (worker_)
                worker_->wait();
        });
    QTimer::singleShot(0, this, &EngineStart::RunStep);
}

// The steps that load libraries (the GL driver, the engine's) run off the
// UI thread; the ones that make the engine's objects on it, a turn each.
void EngineStart::RunStep()
{
    took_.start();
    switch (next_) {
    case 0: MakeContext(); return;
    case 1: LoadEntry(); return;
    case 2:
        if (const Outcome failed = module_->Prepare()) {
            Fail(*failed);
            return;
        }
        break;
    default:
        if (const Outcome failed = StartModule()) {
            Fail(*failed);
            return;
        }
        break;
    }
    Continue();
}

void EngineStart::Continue()
{
    qCDebug(StartLog, "%s: %lld ms", kStepNames[next_], took_.elapsed());
    if (++next_ < kSteps) {
        QTimer::singleShot(0, this, &EngineStart::RunStep);
        return;
    }
    ready_ = true;
    emit Ready(module_);
}

void EngineStart::OffThread(std::function<void()> work, std::function<void()> done)
{
    QThread *thread = QThread::create(std::move(work));
    worker_ = thread;
    connect(thread, &QThread::finished, this, [thread, done = std::move(done)] {
        thread->deleteLater();
        done();
    });
    thread->start();
}

void EngineStart::MakeContext()
{
    // Before the engine's first library is in: it takes the context it finds.
    if (HasShareContext()) {
        Continue();
        return;
    }
    auto made = std::make_shared<std::optional<support::Expected<QOpenGLContext *, QString>>>();
    QThread *ui = thread();
    OffThread([made, ui] { made->emplace(MakeShareContext(ui)); },
              [this, made] {
                  if (!**made) {
                      Fail(Failure{QLatin1String(kFailureKind), (*made)->error()});
                      return;
                  }
                  InstallShareContext(***made);
                  Continue();
              });
}

void EngineStart::LoadEntry()
{
    auto loaded = std::make_shared<std::optional<support::Expected<browsermodule::ModuleEntry, QString>>>();
    OffThread([loaded] { loaded->emplace(LoadModule()); },
              [this, loaded] {
                  if (!**loaded) {
                      Fail(Failure{QLatin1String(kFailureKind), (*loaded)->error()});
                      return;
                  }
                  module_ = (***loaded)();
                  Continue();
              });
}

Outcome EngineStart::StartModule()
{
    if (Outcome failed = module_->StartEngine())
        return failed;
    // After the windows and their views are gone.
    if (auto *application = windowing::TApplication::Instance())
        application->AddShutdownStep([module = module_] { module->Shutdown(); });
    return std::nullopt;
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
