#pragma once

#include "browser/archivecache.h"
#include "browser/archiveregistry.h"
#include "browser/archiveserver.h"

#include <QObject>

class QWebEngineProfile;

namespace browser {

class RequestInterceptor;
class SchemeHandler;

// The web engine as the browser component uses it: one off-the-record
// profile that serves archives itself and reaches nothing else.
class BrowserEngine : public QObject {
    Q_OBJECT
public:
    // Must run before the QApplication exists.
    static void RegisterSchemes();
    // Throws EOleSysError when the engine's helper process cannot be found,
    // which would otherwise abort the process on the first engine object.
    static void CheckHelperProcess();
    static QString HelperProcessPath();

    // Created on first use; released by Release() after every view is gone.
    static BrowserEngine &Instance();
    static void Release();

    QWebEngineProfile *Profile() const { return profile_; }
    ArchiveServer &Server() { return server_; }
    QUrl PageUrl(const QString &absolutePath) { return registry_.PageUrl(absolutePath); }

private:
    BrowserEngine();
    ~BrowserEngine() override;

    ArchiveRegistry registry_;
    ArchiveCache cache_;
    ArchiveServer server_;
    QWebEngineProfile *profile_ = nullptr;
    SchemeHandler *handler_ = nullptr;
    RequestInterceptor *interceptor_ = nullptr;
};

} // namespace browser
