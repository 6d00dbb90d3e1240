/*
 * Turns the server's decision on a request into a reply, a redirect or a failure; unlike the
 * interceptor, it may wait while an archive is parsed.
 */
#include "browser/schemehandler.h"

#include "browser/archiveserver.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace browser {

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.scheme() == QLatin1String(kCidScheme)) {
        // An initiator outside the archive scheme maps to nothing, so the request fails.
        if (auto target = server_.MapReference(url, job->initiator()))
            job->redirect(*target);
        else
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const ServeDecision decision = server_.Serve(url);
    switch (decision.kind) {
    case ServeDecision::Content:
    case ServeDecision::ErrorPage: {
        // The job is the buffer's parent, so the bytes last as long as the job.
        auto *buffer = new QBuffer(job);
        buffer->setData(decision.data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(decision.contentType, buffer);
        break;
    }
    case ServeDecision::Redirect:
        job->redirect(decision.target);
        break;
    case ServeDecision::NotFound:
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        break;
    }
}

} // namespace browser
