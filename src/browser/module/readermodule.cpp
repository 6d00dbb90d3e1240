#include "browser/module/readermodule.h"

#include "browser/reading/twebbrowser.h"
#include "browser/view/browserengine.h"
#include "windowing/exceptions.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>

namespace browser {

namespace {

using browsermodule::Failure;
using browsermodule::Outcome;

// What an operation raised, as a value: no exception leaves the module.
Outcome Guarded(const std::function<void()> &operation)
{
    try {
        operation();
        return std::nullopt;
    } catch (const std::exception &e) {
        return Failure{windowing::ClassNameOf(e), windowing::MessageOf(e)};
    } catch (...) {
        return Failure{QStringLiteral("Exception"), QString()};
    }
}

class ReaderViewer : public browsermodule::PageViewer {
public:
    explicit ReaderViewer(QWidget *host) : browser_(new TWebBrowser(host))
    {
        browser_->SetEngine(BrowserEngine::Instance());
    }
    ~ReaderViewer() override { delete browser_; }
    ReaderViewer(const ReaderViewer &) = delete;
    ReaderViewer &operator=(const ReaderViewer &) = delete;

    QWidget *Widget() override { return browser_; }
    Outcome Navigate(const QString &path) override
    {
        return Guarded([this, &path] { browser_->Navigate(path); });
    }
    Outcome GoBack() override
    {
        return Guarded([this] { browser_->GoBack(); });
    }
    Outcome GoForward() override
    {
        return Guarded([this] { browser_->GoForward(); });
    }
    void WarmUp(const QString &path) override { browser_->WarmUp(path); }
    void SetCoursePages(std::function<QList<browsermodule::CoursePage>()> pages) override
    {
        browser_->SetCoursePages([pages = std::move(pages)] {
            QList<CoursePage> found;
            for (const browsermodule::CoursePage &page : pages())
                found << CoursePage{page.caption, page.path};
            return found;
        });
    }
    void SetCoursePageChosen(std::function<void(int)> chosen) override
    {
        QObject::connect(browser_, &TWebBrowser::CoursePageChosen, browser_, std::move(chosen));
    }

private:
    QPointer<TWebBrowser> browser_; // a child of the host, which may go first
};

class Module : public browsermodule::BrowserModule {
public:
    Outcome Prepare() override
    {
        return Guarded([] {
            BrowserEngine::RegisterSchemes();
            BrowserEngine::CheckHelperProcess();
        });
    }
    Outcome StartEngine() override
    {
        return Guarded([] { BrowserEngine::Instance().Profile(); });
    }
    void PrepareWindow(QWidget *window) override
    {
        // Where no GL context can be made the view draws in software and
        // needs nothing.
        const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
        if (!window || !shared || !shared->isValid())
            return;
        // A child that composes with GL turns its top level to GL once it
        // joins; the top level keeps that surface after it is gone.
        QOpenGLWidget probe;
        probe.setParent(window);
    }
    browsermodule::PageViewer *CreateViewer(QWidget *host) override { return new ReaderViewer(host); }
    void Shutdown() override { BrowserEngine::Release(); }
};

} // namespace

browsermodule::BrowserModule *ReaderModule()
{
    static Module module;
    return &module;
}

} // namespace browser
