/*
 * Lets archive, cid: and data: requests through and has the server map the others, which are then
 * blocked or redirected into an archive.
 */
#include "browser/requestinterceptor.h"

#include "browser/archiveregistry.h"
#include "browser/archiveserver.h"

namespace browser {

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(kArchiveScheme) || scheme == QLatin1String(kCidScheme) ||
        scheme == QLatin1String("data"))
        return;
    QUrl context = info.initiator();
    if (context.scheme() != QLatin1String(kArchiveScheme))
        context = info.firstPartyUrl();
    // Runs on the user-interface thread: never parse here.
    const ReferenceAnswer answer = server_.MapReferenceNow(url, context);
    if (answer.kind == ReferenceAnswer::Blocked) {
        info.block(true);
        emit RequestBlocked(url);
    } else {
        // Mapped and Deferred both come here; a deferred target is resolved when the scheme
        // handler serves it.
        info.redirect(answer.target);
    }
}

} // namespace browser
