#include "browser/serving/schemehandler.h"

#include "browser/serving/archiveserver.h"
#include "browser/serving/referenceverdict.h"
#include "browser/serving/servinglog.h"

#include <QBuffer>
#include <QPointer>
#include <QThreadPool>
#include <QWebEngineUrlRequestJob>

namespace browser {

namespace {

QString Described(const QUrl &url, const ServeDecision &decision)
{
    const QString bytes = QStringLiteral(", %1 bytes").arg(decision.data.size());
    switch (decision.kind) {
    case ServeDecision::Content:
        return QStringLiteral("served %1 as %2").arg(LoggedAddress(url), QLatin1String(decision.contentType)) + bytes;
    case ServeDecision::ErrorPage: return QStringLiteral("our page for %1").arg(LoggedAddress(url)) + bytes;
    case ServeDecision::Redirect:
        return QStringLiteral("redirected %1 to %2").arg(LoggedAddress(url), LoggedAddress(decision.target));
    case ServeDecision::NotFound: break;
    }
    return QStringLiteral("not in the archive: %1").arg(LoggedAddress(url));
}

} // namespace

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.scheme() == QLatin1String(kCidScheme)) {
        // Never served as it is: moved into an archive, or refused.
        const ReferenceVerdict verdict = Judge(server_, url, job->initiator(), Asked::Request);
        if (verdict.kind == ReferenceVerdict::Redirected) {
            job->redirect(verdict.target);
        } else {
            emit RequestBlocked(url);
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        }
        return;
    }
    // At once only from what is decoded already; a part to decode (which
    // may read the file) or an archive to parse waits for the pool.
    if (auto now = server_.TryServe(url)) {
        Answer(job, *now, "at once");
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
                    Answer(guard.data(), decision, "off the user-interface thread");
            },
            Qt::QueuedConnection);
    });
}

void SchemeHandler::Answer(QWebEngineUrlRequestJob *job, const ServeDecision &decision, const char *when)
{
    qCInfo(ServedLog).noquote() << Described(job->requestUrl(), decision) << "-" << when;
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
