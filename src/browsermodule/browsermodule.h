#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the program asks of the browser module, loaded once the title window
// is on the screen. Only this header is shared: the program never links the
// module, and no exception crosses between them (a failure is a value).
namespace browsermodule {

// A page of the course as its menu command opens it.
struct CoursePage {
    QString caption;
    QString path;
};

// A failed operation: the class and message of what it raised.
struct Failure {
    QString className;
    QString message;
};
using Outcome = std::optional<Failure>;

// The page view inside the window's TWebBrowser.
class PageViewer {
public:
    virtual ~PageViewer() = default;

    // The viewer's widget, a child of the host it was made in.
    virtual QWidget *Widget() = 0;
    virtual Outcome Navigate(const QString &path) = 0;
    virtual Outcome GoBack() = 0;
    virtual Outcome GoForward() = 0;
    // Opens the page ahead of its first showing; nothing once anything was opened.
    virtual void WarmUp(const QString &path) = 0;
    // The pages the whole-course search goes over, and who opens a page chosen there.
    virtual void SetCoursePages(std::function<QList<CoursePage>()> pages) = 0;
    virtual void SetCoursePageChosen(std::function<void(int)> chosen) = 0;
};

// The module itself: its start in steps, each a turn of the program's event
// loop of its own, then viewers.
class BrowserModule {
public:
    // Registers the engine's address schemes and checks that the engine's
    // helper program is there; before any engine object exists.
    virtual Outcome Prepare() = 0;
    // Starts the engine: its profile, the archive server, the handlers.
    virtual Outcome StartEngine() = 0;
    // Gives the shown top level `window` the GL surface the viewers compose
    // with; Qt makes it a new native window for that. Apart from the viewer,
    // so that the view's own start does not meet it.
    virtual void PrepareWindow(QWidget *window) = 0;
    // A viewer whose widget is a child of `host`; owned by the caller.
    virtual PageViewer *CreateViewer(QWidget *host) = 0;
    // Releases the engine, after every viewer is gone.
    virtual void Shutdown() = 0;

protected:
    ~BrowserModule() = default; // lives as long as the process
};

using ModuleEntry = BrowserModule *(*)();
// The module's one exported symbol; its name carries the interface's version.
inline constexpr char kModuleEntryName[] = "textbook_browser_module_1";

} // namespace browsermodule
