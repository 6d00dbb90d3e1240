#pragma once

#include "browsermodule/browsermodule.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace browserhost {

// The page view of the main window: navigate, go back, go forward. A failed
// operation raises an exception of the window layer; going past either end
// of the history is such a failure.
//
// The view itself comes from the browser module, which is loaded once the
// title window is on the screen (the program does not link the web engine).
// What is asked before then waits and is carried out, in order and once,
// when the view is there; asking is what starts the engine.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString &path);
    void GoBack();
    void GoForward();
    // Opens the page at `path` ahead of its first showing.
    void WarmUp(const QString &path);

    // The pages of the course, in menu order, as the window's commands open
    // them; asked for at each whole-course search. A page chosen from its
    // results is opened by the window: CoursePageChosen.
    void SetCoursePages(std::function<QList<browsermodule::CoursePage>()> pages);

    // The module's view, once it is there (else null).
    QWidget *Viewer() const;
    // Runs `then` once the view is there, after what was asked before it;
    // at once when it is.
    void AfterViewJoins(std::function<void()> then) { WhenViewer(std::move(then)); }

signals:
    // The module's view has joined the window (any waiting commands run next).
    void ViewerAttached();
    // The reader chose the page at `index` of the course pages from the find bar.
    void CoursePageChosen(int index);

private:
    void Attach(browsermodule::BrowserModule *module);
    // Runs `command` now when the view is there, else once it is.
    void WhenViewer(std::function<void()> command);

    bool windowPrepared_ = false;
    std::unique_ptr<browsermodule::PageViewer> viewer_;
    std::vector<std::function<void()>> waiting_;
    std::function<QList<browsermodule::CoursePage>()> coursePages_;
};

} // namespace browserhost
