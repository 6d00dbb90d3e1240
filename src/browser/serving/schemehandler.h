#pragma once

#include <QWebEngineUrlSchemeHandler>

class QThreadPool;
class QWebEngineUrlRequestJob;

namespace browser {

class ArchiveServer;
struct ServeDecision;

// Answers mht:// requests from the archives and maps cid: references onto
// them. An archive not parsed yet is parsed on `pool`, and the request is
// answered when that is done: the user-interface thread never waits for a
// file.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(ArchiveServer &server, QThreadPool &pool, QObject *parent = nullptr)
        : QWebEngineUrlSchemeHandler(parent), server_(server), pool_(pool)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

signals:
    void RequestBlocked(const QUrl &url);
    void PartMissing(const QUrl &url);

private:
    void Answer(QWebEngineUrlRequestJob *job, const ServeDecision &decision);

    ArchiveServer &server_;
    QThreadPool &pool_;
};

} // namespace browser
