#pragma once

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

class QWebEngineView;

namespace browser {

// The page view of the main window: navigate, go back, go forward. A failed
// operation raises EOleException; going past either end of the history is
// such a failure. The web view itself is made on first need, so the window
// can appear before the engine has started.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString &path);
    void GoBack();
    void GoForward();

    // Gives a top level that will hold a page view the native surface kind
    // the view composes with, before that window is first created or shown.
    static void PrepareWindowSurface(QWidget *window);

    // Creates the web view now (warm-up).
    void EnsureView();
    // Creates the web view and opens the page at `path` ahead of its first
    // showing; nothing once the view exists.
    void WarmUp(const QString &path);
    QWebEngineView *View() { EnsureView(); return view_; }
    bool HasView() const { return view_ != nullptr; }

signals:
    void ViewCreated();

private:
    // The engine's page process died: show the page again, and when that
    // dies too, our page saying what happened.
    void OnRenderProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    // Whether `url` is the page opened by WarmUp and nothing since; asked
    // once, by the first navigation.
    bool IsWarmedUp(const QUrl &url);

    QWebEngineView *view_ = nullptr;
    QUrl warmedUp_;
    QUrl lastEndedOn_;
    QElapsedTimer sinceLastEnd_;
};

} // namespace browser
