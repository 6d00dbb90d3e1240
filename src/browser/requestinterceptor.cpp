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
    if (auto target = server_.MapReference(url, context))
        info.redirect(*target);
    else
        info.block(true);
}

} // namespace browser
