#include "browser/serving/schemehandler.h"

#include "browser/serving/archiveserver.h"

#include <QBuffer>
#include <QPointer>
#include <QThreadPool>
#include <QWebEngineUrlRequestJob>

namespace browser {

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.scheme() == QLatin1String(kCidScheme)) {
        const ReferenceAnswer answer = server_.MapReferenceNow(url, job->initiator());
        if (answer.kind == ReferenceAnswer::Blocked) {
            emit RequestBlocked(url);
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        } else {
            job->redirect(answer.target);
        }
        return;
    }
    if (auto now = server_.TryServe(url)) {
        Answer(job, *now);
        return;
    }
    // The job goes away when the page stops loading; the answer is then
    // dropped. The engine waits for the pool before the handler goes.
    QPointer<QWebEngineUrlRequestJob> guard(job);
    pool_.start([this, guard, url] {
        const ServeDecision decision = server_.ServeOffThread(url);
        QMetaObject::invokeMethod(
            this,
            [this, guard, decision] {
                if (guard)
                    Answer(guard.data(), decision);
            },
            Qt::QueuedConnection);
    });
}

void SchemeHandler::Answer(QWebEngineUrlRequestJob *job, const ServeDecision &decision)
{
    switch (decision.kind) {
    case ServeDecision::Content:
    case ServeDecision::ErrorPage: {
        auto *buffer = new QBuffer(job);
        buffer->setData(decision.data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(decision.contentType, buffer);
        break;
    }
    case ServeDecision::Redirect: job->redirect(decision.target); break;
    case ServeDecision::NotFound:
        emit PartMissing(job->requestUrl());
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        break;
    }
}

} // namespace browser
