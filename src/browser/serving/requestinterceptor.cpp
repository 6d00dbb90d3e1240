#include "browser/serving/requestinterceptor.h"

#include "browser/serving/archiveregistry.h"
#include "browser/serving/archiveserver.h"

namespace browser {

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(kArchiveScheme)) {
        if (auto moved = server_.IntoArchiveOf(url, info.firstPartyUrl()))
            info.redirect(*moved);
        return;
    }
    if (scheme == QLatin1String("data"))
        return;
    // The initiator is an origin, and all archives share one: the page that
    // asks is the one shown.
    const QUrl context = info.firstPartyUrl();
    // Runs on the user-interface thread: never parse here.
    const ReferenceAnswer answer = server_.MapReferenceNow(url, context);
    if (answer.kind == ReferenceAnswer::Blocked) {
        info.block(true);
        emit RequestBlocked(url);
    } else {
        info.redirect(answer.target);
    }
}

} // namespace browser
