#include "browser/archivepage.h"

#include "browser/archiveregistry.h"
#include "browser/browserengine.h"

#include <QTimer>

namespace browser {

ArchivePage::ArchivePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}

namespace {

// Stands in for a new window just long enough to learn where it was to go.
class WindowCatcher : public QWebEnginePage {
public:
    WindowCatcher(QWebEngineProfile *profile, ArchivePage *opener) : QWebEnginePage(profile, opener), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && opener_) {
            const QUrl target = url;
            QTimer::singleShot(0, opener_, [opener = opener_, target] { opener->OpenHere(target); });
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

} // namespace

void ArchivePage::OpenHere(const QUrl &url)
{
    if (IsInArchive(url)) {
        load(url);
        return;
    }
    BrowserEngine &engine = BrowserEngine::Instance();
    const ReferenceAnswer answer = engine.Server().MapReferenceNow(url, this->url());
    if (answer.kind == ReferenceAnswer::Blocked) {
        emit engine.RequestBlocked(url);
        emit LeadsOutside(url);
    } else {
        load(answer.target);
    }
}

bool ArchivePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    const QString scheme = url.scheme();
    BrowserEngine &engine = BrowserEngine::Instance();
    if (isMainFrame && scheme == QLatin1String(kArchiveScheme)) {
        if (auto moved = engine.Server().IntoArchiveOf(url, this->url())) {
            const QUrl target = *moved;
            QTimer::singleShot(0, this, [this, target] { load(target); });
            return false;
        }
        // A link to a part the archive does not hold gets our page saying so,
        // instead of a click that does nothing.
        const std::optional<ServeDecision> now = engine.Server().TryServe(url);
        if (now && now->kind == ServeDecision::NotFound) {
            const QUrl notice = ArchiveServer::MissingPageUrl(url);
            QTimer::singleShot(0, this, [this, notice] { load(notice); });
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
    const ReferenceAnswer answer = engine.Server().MapReferenceNow(url, this->url());
    if (answer.kind == ReferenceAnswer::Blocked) {
        emit engine.RequestBlocked(url);
        if (isMainFrame)
            emit LeadsOutside(url);
        return false;
    }
    if (!isMainFrame)
        return true; // the interceptor redirects the frame's request into the archive
    const QUrl target = answer.target;
    QTimer::singleShot(0, this, [this, target] { load(target); });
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
