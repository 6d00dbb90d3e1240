#pragma once

#include "browser/reading/readercommands.h"
#include "browser/serving/coursesearch.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>

class QPrinter;
class QWebEngineView;

namespace browser {

class ArchivePage;
class BrowserEngine;
class FindBar;
class LinkNotice;
class PageZoom;

// The reader's browser, inside the browser module: the view that the main
// window's TWebBrowser (src/browserhost) shows. Navigate, go back, go
// forward; a failed operation raises EOleException, and going past either
// end of the history is such a failure. The web view is made on first need.
//
// What a reader expects of a page view comes with it: find in the page and
// in the whole course, print, a context menu, one zoom level for the run,
// history keys, and a notice for links that lead out of the textbook.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    // The engine whose profile and archive server the view shows pages
    // with; given before the view is first needed, and outliving it.
    void SetEngine(BrowserEngine &engine) { engine_ = &engine; }

    void Navigate(const QString &path);
    void GoBack();
    void GoForward();
    void Reload();

    void OpenFind();
    void FindNext();
    void FindPrevious();
    void Print();
    // Prints without asking; PrintFinished tells the outcome.
    void PrintTo(QPrinter *printer);
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();
    // The commands above, as the keys and the page's context menu take them.
    ReaderCommands Commands();

    // The pages of the course, in menu order, as the window's commands open
    // them; asked for at each whole-course search. A page chosen from its
    // results is opened by the window: CoursePageChosen.
    void SetCoursePages(std::function<QList<CoursePage>()> pages);

    // Creates the web view now (warm-up).
    void EnsureView();
    // Creates the web view and opens the page at `path` ahead of its first
    // showing; nothing once the view exists.
    void WarmUp(const QString &path);
    QWebEngineView *View()
    {
        EnsureView();
        return view_;
    }
    bool HasView() const { return view_ != nullptr; }
    FindBar *Find()
    {
        EnsureView();
        return findBar_;
    }
    LinkNotice *Notice()
    {
        EnsureView();
        return notice_;
    }

signals:
    void ViewCreated();
    void PrintFinished(bool ok);
    // The reader chose the page at `index` of the course pages from the find bar.
    void CoursePageChosen(int index);

private:
    // The engine's page process died: show the page again, and when that
    // dies too, our page saying what happened.
    void OnRenderProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    // Opens the archive's page at its final address, parsing it first when needed.
    void OpenPage(const QUrl &pageUrl);
    void Open(const QUrl &pageUrl, const QUrl &target);
    void OnLoadFinished();
    void OpenChosenPage(int page);

    // Whether `url` is the page opened by WarmUp and nothing since; asked
    // once, by the first navigation.
    bool IsWarmedUp(const QUrl &url);

    BrowserEngine &Engine();

    BrowserEngine *engine_ = nullptr;
    QWebEngineView *view_ = nullptr;
    ArchivePage *page_ = nullptr;
    QUrl warmedUp_;
    FindBar *findBar_ = nullptr;
    LinkNotice *notice_ = nullptr;
    PageZoom *zoom_ = nullptr;
    QUrl lastEndedOn_;
    QElapsedTimer sinceLastEnd_;
    std::function<QList<CoursePage>()> coursePages_;
    bool highlightOnLoad_ = false;
    int navigateSerial_ = 0;
    QThreadPool resolver_; // finds a page's final address when its archive is not parsed yet
};

} // namespace browser
