#include "browserhost/twebbrowser.h"

#include "browserhost/enginestart.h"
#include "windowing/application.h"
#include "windowing/exceptions.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

namespace browserhost {

using browsermodule::BrowserModule;
using browsermodule::CoursePage;
using browsermodule::Failure;
using browsermodule::Outcome;

namespace {

// What the module's view raised, raised here under its own class name.
class ViewerError : public windowing::Exception {
public:
    explicit ViewerError(Failure failure) : Exception(failure.message), className_(std::move(failure.className)) {}
    QString ClassName() const override { return className_; }

private:
    QString className_;
};

void RaiseIfFailed(const Outcome &outcome)
{
    if (outcome)
        throw ViewerError(*outcome);
}

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// The view goes before the widget it is a child of.
TWebBrowser::~TWebBrowser() = default;

QWidget *TWebBrowser::Viewer() const { return viewer_ ? viewer_->Widget() : nullptr; }

void TWebBrowser::Attach(BrowserModule *module)
{
    if (viewer_ || !module)
        return;
    if (!windowPrepared_) {
        // The window's new native window in a turn of its own, the view in the next.
        windowPrepared_ = true;
        QElapsedTimer took;
        took.start();
        module->PrepareWindow(window());
        qCDebug(browserhost::StartLog, "window turned to GL: %lld ms", took.elapsed());
        QTimer::singleShot(0, this, [this, module] { Attach(module); });
        return;
    }
    QElapsedTimer took;
    took.start();
    viewer_.reset(module->CreateViewer(this));
    layout()->addWidget(viewer_->Widget());
    viewer_->SetCoursePages([this] { return coursePages_ ? coursePages_() : QList<CoursePage>(); });
    viewer_->SetCoursePageChosen([this](int index) { emit CoursePageChosen(index); });
    qCDebug(browserhost::StartLog, "view: %lld ms", took.elapsed());
    emit ViewerAttached();
    // Each as if it came now: what it raises is shown as a handler's would be.
    took.restart();
    for (auto &command : std::exchange(waiting_, {}))
        windowing::RunHandler(command);
    qCDebug(browserhost::StartLog, "what was asked meanwhile: %lld ms", took.elapsed());
}

void TWebBrowser::WhenViewer(std::function<void()> command)
{
    if (viewer_) {
        command();
        return;
    }
    waiting_.push_back(std::move(command));
    EngineStart &start = EngineStart::Instance();
    if (BrowserModule *module = start.Module()) {
        Attach(module);
        return;
    }
    connect(&start, &EngineStart::Ready, this, &TWebBrowser::Attach, Qt::UniqueConnection);
    start.Begin();
}

void TWebBrowser::Navigate(const QString &path)
{
    WhenViewer([this, path] { RaiseIfFailed(viewer_->Navigate(path)); });
}

// Before the view there is no history to move in: the end of it, as later.
void TWebBrowser::GoBack()
{
    if (!viewer_)
        throw ViewerError(Failure{QStringLiteral("EOleException"), QString()});
    RaiseIfFailed(viewer_->GoBack());
}

void TWebBrowser::GoForward()
{
    if (!viewer_)
        throw ViewerError(Failure{QStringLiteral("EOleException"), QString()});
    RaiseIfFailed(viewer_->GoForward());
}

void TWebBrowser::WarmUp(const QString &path)
{
    WhenViewer([this, path] { viewer_->WarmUp(path); });
}

void TWebBrowser::SetCoursePages(std::function<QList<CoursePage>()> pages) { coursePages_ = std::move(pages); }

} // namespace browserhost
