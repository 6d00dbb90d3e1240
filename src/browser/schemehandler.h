#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace browser {

class ArchiveServer;

// Answers mht:// requests from the archives and maps cid: references onto them.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    SchemeHandler(ArchiveServer &server, QObject *parent = nullptr)
        : QWebEngineUrlSchemeHandler(parent), server_(server) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    ArchiveServer &server_;
};

} // namespace browser
