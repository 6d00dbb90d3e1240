#include "browser/view/archivepage.h"

#include "browser/serving/archiveregistry.h"
#include "browser/serving/archiveserver.h"
#include "archive/parttypes.h"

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

bool IsInArchive(const QUrl &url)
{
    return url.scheme() == QLatin1String(kArchiveScheme) || url.scheme() == QLatin1String(kCidScheme);
}

QUrl WithoutFragment(const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); }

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

void ArchivePage::CommandOpens(const QUrl &url) { commandOpens_ = WithoutFragment(url); }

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
    const bool begun = !commandOpens_.isEmpty() && commandOpens_ == WithoutFragment(url);
    commandOpens_.clear();
    if (!begun)
        server_.BeginCommand();
}

void ArchivePage::OpenHere(const QUrl &url)
{
    server_.BeginCommand();
    if (IsInArchive(url)) {
        LoadForCommand(url);
        return;
    }
    const ReferenceAnswer answer = server_.MapReferenceNow(url, this->url());
    if (answer.kind == ReferenceAnswer::Blocked) {
        emit RequestBlocked(url);
        emit LeadsOutside(url);
    } else {
        LoadForCommand(answer.target);
    }
}

bool ArchivePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const QString scheme = url.scheme();
    if (isMainFrame)
        NavigationStarts(url, type);
    if (isMainFrame && scheme == QLatin1String(kArchiveScheme)) {
        if (auto moved = server_.IntoArchiveOf(url, this->url())) {
            LoadSoon(*moved);
            return false;
        }
        // A link to a part the archive does not hold gets our page saying so,
        // instead of a click that does nothing.
        const std::optional<ServeDecision> now = server_.TryServe(url);
        if (now && now->kind == ServeDecision::NotFound) {
            LoadSoon(PageAddress::MissingPageUrl(url));
            return false;
        }
    }
    // A part the view cannot show would be downloaded, a file written before
    // anyone is asked: a link, a frame or a refresh to it goes nowhere.
    if (scheme == QLatin1String(kArchiveScheme)) {
        if (const std::optional<QByteArray> type = server_.ServedTypeNow(url); type && !IsShownInView(*type)) {
            emit RequestBlocked(url);
            return false;
        }
    }
    if (IsInArchive(url) || url == QUrl(QStringLiteral("about:blank")))
        return true;
    // Frames may hold inline documents; a page of its own may not.
    if (scheme == QLatin1String("data"))
        return !isMainFrame;
    // A link or frame written as a file or web address: follow it only when
    // it names a part of this archive or a sibling page.
    const ReferenceAnswer answer = server_.MapReferenceNow(url, this->url());
    if (answer.kind == ReferenceAnswer::Blocked) {
        emit RequestBlocked(url);
        if (isMainFrame)
            emit LeadsOutside(url);
        return false;
    }
    if (!isMainFrame)
        return true; // the interceptor redirects the frame's request into the archive
    LoadSoon(answer.target);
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
