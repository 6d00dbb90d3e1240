#pragma once

#include <QWebEnginePage>

namespace browser {

// A page that keeps link navigation inside the archives: links to other
// saved pages are turned into their mht:// URLs, all others go nowhere.
// Links that ask for a new window open in this one: the reader has one view.
class ArchivePage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ArchivePage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Opens `url` here as the main frame's navigation, as a followed link would.
    void OpenHere(const QUrl &url);

signals:
    // A link of the page leads out of the textbook and was not followed.
    void LeadsOutside(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace browser
