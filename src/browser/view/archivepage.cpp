#include "browser/view/archivepage.h"

#include "browser/serving/archiveserver.h"
#include "browser/serving/referenceverdict.h"

#include <QTimer>

namespace browser {

namespace {

// Stands in for a new window just long enough to learn where it was to go.
class WindowCatcher : public QWebEnginePage {
public:
    WindowCatcher(QWebEngineProfile *profile, ArchivePage *opener) : QWebEnginePage(profile, opener), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && opener_) {
            QTimer::singleShot(0, opener_, [opener = opener_, url] { opener->OpenHere(url); });
            opener_ = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    ArchivePage *opener_;
};

} // namespace

ArchivePage::ArchivePage(QWebEngineProfile *profile, ArchiveServer &server, QObject *parent)
    : QWebEnginePage(profile, parent), server_(server)
{
}

void ArchivePage::LoadSoon(const QUrl &target)
{
    // Not from inside the engine's notification; still the command that asked.
    QTimer::singleShot(0, this, [this, target] { LoadForCommand(target); });
}

void ArchivePage::CommandOpens(const QUrl &url) { commandOpens_ = PageAddress::PageOf(url); }

void ArchivePage::LoadForCommand(const QUrl &url)
{
    CommandOpens(url);
    load(url);
}

void ArchivePage::NavigationStarts(const QUrl &url, NavigationType type)
{
    // A redirect goes on with the navigation it came from.
    if (type == NavigationTypeRedirect)
        return;
    const bool begun = !commandOpens_.isEmpty() && commandOpens_ == PageAddress::PageOf(url);
    commandOpens_.clear();
    if (!begun)
        server_.BeginCommand();
}

void ArchivePage::OpenHere(const QUrl &url)
{
    server_.BeginCommand();
    const ReferenceVerdict verdict = Judge(server_, url, this->url(), Asked::Page);
    if (verdict.kind == ReferenceVerdict::Blocked)
        Refuse(url, verdict, true);
    else
        LoadForCommand(verdict.kind == ReferenceVerdict::Redirected ? verdict.target : url);
}

void ArchivePage::Refuse(const QUrl &url, const ReferenceVerdict &verdict, bool isMainFrame)
{
    emit RequestBlocked(url);
    if (isMainFrame && verdict.outside)
        emit LeadsOutside(url);
}

bool ArchivePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame)
        NavigationStarts(url, type);
    const ReferenceVerdict verdict = Judge(server_, url, this->url(), isMainFrame ? Asked::Page : Asked::Frame);
    switch (verdict.kind) {
    case ReferenceVerdict::AsIs: return true;
    case ReferenceVerdict::Blocked: Refuse(url, verdict, isMainFrame); return false;
    case ReferenceVerdict::Redirected: break;
    }
    if (!isMainFrame)
        return true; // the interceptor gives the frame's request the same redirect
    LoadSoon(verdict.target);
    return false;
}

QWebEnginePage *ArchivePage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    // Handing back this page itself would make the engine replace its
    // contents, history and all, with the new window's.
    return new WindowCatcher(profile(), this);
}

} // namespace browser
