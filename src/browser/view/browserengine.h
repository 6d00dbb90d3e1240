#pragma once

#include "browser/serving/archivecache.h"
#include "browser/serving/archiveregistry.h"
#include "browser/serving/archiveserver.h"
#include "browser/serving/coursesearch.h"

#include <QObject>
#include <QThreadPool>

class QWebEngineProfile;

namespace browser {

class RequestInterceptor;
class SchemeHandler;

// The web engine as the browser component uses it: one off-the-record
// profile that serves archives itself and reaches nothing else.
class BrowserEngine : public QObject {
    Q_OBJECT
public:
    // Registers the schemes, before any engine object exists (where the
    // engine is linked into the program, before the QApplication); once.
    static void RegisterSchemes();
    // Throws EOleSysError when the engine's helper process cannot be found,
    // which would otherwise abort the process on the first engine object.
    static void CheckHelperProcess();
    static QString HelperProcessPath();

    // The program's one engine, created on first use: cheap, as the web
    // engine itself starts only with the profile. Released by Release()
    // after every view is gone (the module's shutdown).
    static BrowserEngine &Instance();
    static void Release();

    // The profile every page lives in, serving archives itself; made on
    // first need, which starts the web engine.
    QWebEngineProfile *Profile();
    ArchiveServer &Server() { return server_; }
    // The whole-textbook search, reading through the same store as the server.
    CourseSearch &Search() { return search_; }

signals:
    // A page asked for something outside its archive and did not get it.
    void RequestBlocked(const QUrl &url);
    // A page asked its archive for a part it does not hold.
    void PartMissing(const QUrl &url);

private:
    BrowserEngine();
    ~BrowserEngine() override;
    void CreateProfile();

    ArchiveRegistry registry_;
    ArchiveCache cache_;
    ArchiveServer server_;
    CourseSearch search_{cache_};
    QThreadPool parsers_; // archives are parsed here, off the user-interface thread
    QWebEngineProfile *profile_ = nullptr;
    SchemeHandler *handler_ = nullptr;
    RequestInterceptor *interceptor_ = nullptr;
};

} // namespace browser
