/*
 * Puts each intercepted request to Judge, with the first-party address as the page that asks, then
 * blocks or redirects it; an as-is verdict leaves the request untouched.
 */
#include "browser/serving/requestinterceptor.h"

#include "browser/serving/referenceverdict.h"

namespace browser {

void RequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    // Runs on the user-interface thread: Judge never parses.
    const ReferenceVerdict verdict = Judge(server_, url, info.firstPartyUrl(), Asked::Request);
    if (verdict.kind == ReferenceVerdict::Blocked) {
        info.block(true);
        emit RequestBlocked(url);
    } else if (verdict.kind == ReferenceVerdict::Redirected) {
        info.redirect(verdict.target);
    }
}

} // namespace browser
