#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace browser {

class ArchiveServer;
struct ReferenceVerdict;

// A page that keeps link navigation inside the archives: links to other
// saved pages are turned into their mht:// URLs, all others go nowhere.
// Links that ask for a new window open in this one: the reader has one view.
//
// Every navigation of its own (a link followed, a step through the history,
// a reload) is a new command to `server`: the files are looked at afresh.
class ArchivePage : public QWebEnginePage {
    Q_OBJECT
public:
    ArchivePage(QWebEngineProfile *profile, ArchiveServer &server, QObject *parent = nullptr);

    // Opens `url` here as the main frame's navigation, as a followed link would.
    void OpenHere(const QUrl &url);
    // The next main-frame navigation to `url` is that of a command that has
    // begun already (ArchiveServer::BeginCommand): the files it looked at
    // are not looked at again.
    void CommandOpens(const QUrl &url);

signals:
    // A link of the page leads out of the textbook and was not followed.
    void LeadsOutside(const QUrl &url);
    // A navigation of the page asked for something outside the textbook.
    void RequestBlocked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    // A main-frame navigation to `url` is starting: a command of its own
    // unless one that has begun already opens `url`.
    void NavigationStarts(const QUrl &url, NavigationType type);
    void LoadForCommand(const QUrl &url);
    // Loads `target` soon, for the command that asked.
    void LoadSoon(const QUrl &target);
    // Tells that a navigation to `url` was refused.
    void Refuse(const QUrl &url, const ReferenceVerdict &verdict, bool isMainFrame);

    ArchiveServer &server_;
    QUrl commandOpens_; // what the command that has begun opens, until its navigation starts
};

} // namespace browser
