#pragma once

#include <QWebEngineUrlSchemeHandler>

class QThreadPool;
class QWebEngineUrlRequestJob;

namespace browser {

class ArchiveServer;
struct ServeDecision;

// Answers mht:// requests from the archives and maps cid: references onto
// them. An archive not parsed yet is parsed on `pool`, and a part not kept
// decoded is decoded there, the request answered when that is done: the
// user-interface thread never waits for a file nor decodes a part.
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
    // `when`: how the answer was made, for the diagnostics.
    void Answer(QWebEngineUrlRequestJob *job, const ServeDecision &decision, const char *when);

    ArchiveServer &server_;
    QThreadPool &pool_;
};

} // namespace browser
