/*
 * Keeps the one web engine object of the process and ties its profile to the archive server.
 * RegisterSchemes has to run before the engine starts; Instance then checks for the helper process
 * and creates the object, and the first call of Profile builds the web profile. Requests in both
 * schemes go to one handler, the interceptor works on the same server, and their signals are
 * passed on as the engine's own. Release ends the parses first, then destroys the profile.
 */
#include "browser/view/browserengine.h"

#include "browser/view/oleexception.h"
#include "browser/view/pagescripts.h"
#include "archive/parsebound.h"
#include "browser/serving/requestinterceptor.h"
#include "browser/serving/schemehandler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace browser {

namespace {

BrowserEngine *g_engine = nullptr;

const char *const kHelperName = "QtWebEngineProcess";

bool IsExecutableFile(const QString &path)
{
    // A directory can carry the execute bit too, so isExecutable alone would accept one.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

void BrowserEngine::RegisterSchemes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // On Linux the engine builds no accessibility tree of the page unless told
    // before it starts; it is then built only while a screen reader listens.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");

    QWebEngineUrlScheme archive(kArchiveScheme);
    // Host syntax gives the address a host but no port or user name; Path syntax, used for cid
    // below, has no host at all, only what follows the colon.
    archive.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    archive.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(archive);

    QWebEngineUrlScheme cid(kCidScheme);
    cid.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    cid.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(cid);
}

QString BrowserEngine::HelperProcessPath()
{
    // The engine itself honours the variable first; when it is set, nothing else counts.
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    // A value that names no executable gives an empty result instead of trying the candidates, so
    // CheckHelperProcess throws even when a helper lies beside the program.
    if (!fromEnvironment.isEmpty())
        return IsExecutableFile(fromEnvironment) ? fromEnvironment : QString();
    const QString candidates[] = {
        QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') + QLatin1String(kHelperName),
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kHelperName),
    };
    for (const QString &candidate : candidates)
        if (IsExecutableFile(candidate))
            return candidate;
    return QString();
}

void BrowserEngine::CheckHelperProcess()
{
    if (HelperProcessPath().isEmpty())
        throw EOleSysError(
            REGDB_E_CLASSNOTREG_,
            QStringLiteral("не найден вспомогательный процесс веб-движка %1").arg(QLatin1String(kHelperName)));
}

BrowserEngine &BrowserEngine::Instance()
{
    // The check throws before g_engine is set, so after a failure the next call checks again.
    if (!g_engine) {
        CheckHelperProcess();
        g_engine = new BrowserEngine;
    }
    return *g_engine;
}

void BrowserEngine::Release()
{
    delete g_engine;
    g_engine = nullptr;
}

// A third job started while two are running waits in the pool's queue.
BrowserEngine::BrowserEngine() : server_(registry_, cache_) { parsers_.setMaxThreadCount(2); }

QWebEngineProfile *BrowserEngine::Profile()
{
    if (!profile_)
        CreateProfile();
    return profile_;
}

void BrowserEngine::CreateProfile()
{
    // No storage name: off the record, nothing is written to disk.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    QWebEngineSettings *settings = profile_->settings();
    // Saved pages run no scripts of their own.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);

    QWebEngineScript pictures;
    pictures.setName(QStringLiteral("office-pictures"));
    pictures.setSourceCode(OfficePictureScript());
    pictures.setInjectionPoint(QWebEngineScript::DocumentReady);
    // JavascriptEnabled governs only the page's own world; in MainWorld this script would be off
    // together with the page's scripts.
    pictures.setWorldId(QWebEngineScript::ApplicationWorld);
    pictures.setRunsOnSubFrames(true);
    profile_->scripts()->insert(pictures);

    // The profile does not take ownership of the handler or the interceptor, so both are children
    // of the engine and outlive the profile.
    handler_ = new SchemeHandler(server_, parsers_, this);
    profile_->installUrlSchemeHandler(kArchiveScheme, handler_);
    profile_->installUrlSchemeHandler(kCidScheme, handler_);
    interceptor_ = new RequestInterceptor(server_, this);
    profile_->setUrlRequestInterceptor(interceptor_);
    connect(handler_, &SchemeHandler::RequestBlocked, this, &BrowserEngine::RequestBlocked);
    connect(handler_, &SchemeHandler::PartMissing, this, &BrowserEngine::PartMissing);
    connect(interceptor_, &RequestInterceptor::RequestBlocked, this, &BrowserEngine::RequestBlocked);
}

BrowserEngine::~BrowserEngine()
{
    // Parses under way use the server and post to the handler: let them end
    // first, abandoned where they are.
    AbandonParses();
    parsers_.waitForDone();
    // QObject deletes children only after the members are gone, so a profile left to it would
    // outlive server_, which its handler and interceptor were given.
    delete profile_;
    profile_ = nullptr;
}

} // namespace browser
