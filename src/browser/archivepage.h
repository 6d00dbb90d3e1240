#pragma once

#include <QWebEnginePage>

namespace browser {

// A page that keeps link navigation inside the archives: links to other
// saved pages are turned into their mht:// URLs, all others go nowhere.
class ArchivePage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ArchivePage(QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace browser
