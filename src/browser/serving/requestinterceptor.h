#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace browser {

class ArchiveServer;

// Keeps pages inside their archives: references that the archive holds are
// redirected into it, everything else (network, other files) is blocked.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    RequestInterceptor(ArchiveServer &server, QObject *parent = nullptr)
        : QWebEngineUrlRequestInterceptor(parent), server_(server)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

signals:
    void RequestBlocked(const QUrl &url);

private:
    ArchiveServer &server_;
};

} // namespace browser
