#include "browser/archivepage.h"

#include "browser/archiveregistry.h"
#include "browser/browserengine.h"

#include <QTimer>

namespace browser {

ArchivePage::ArchivePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
}

bool ArchivePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(kArchiveScheme) || scheme == QLatin1String(kCidScheme) ||
        scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return true;
    // A link written as a file or web address: follow it only when it names
    // a part of this archive or a sibling page.
    if (auto target = BrowserEngine::Instance().Server().MapReference(url, this->url())) {
        if (isMainFrame) {
            const QUrl mapped = *target;
            QTimer::singleShot(0, this, [this, mapped] { load(mapped); });
        }
    }
    return false;
}

QWebEnginePage *ArchivePage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    // Links that ask for a new window open here: the reader has one view.
    return this;
}

} // namespace browser
