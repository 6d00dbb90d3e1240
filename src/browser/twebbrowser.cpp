#include "browser/twebbrowser.h"

#include "browser/archivepage.h"
#include "browser/browserengine.h"
#include "browser/oleexception.h"

#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace browser {

namespace {

// A path that the file system can be asked about: no control characters and
// one that survives the trip to the file system's bytes and back.
bool IsUsablePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    for (QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return QFile::decodeName(QFile::encodeName(path)) == path;
}

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent)
{
    // The component cannot exist without its engine; say so at creation.
    BrowserEngine::CheckHelperProcess();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void TWebBrowser::PrepareWindowSurface(QWidget *window)
{
    // A top level takes the surface kind its children ask for when its native
    // window is made; the view asks for a GL surface, and adding it later
    // re-creates the native window (a new window id, over the title window).
    // A GL child present at creation settles the kind once. Where no GL
    // context can be made the view draws in software and needs nothing.
    if (!window || window->testAttribute(Qt::WA_WState_Created))
        return;
    if (QOpenGLContext probe; !probe.create())
        return;
    QOpenGLWidget settles(window);
    settles.hide();
    window->winId();
}

TWebBrowser::~TWebBrowser()
{
    // The page must go before the view and the profile it uses.
    if (view_) {
        delete view_->page();
        delete view_;
    }
}

void TWebBrowser::EnsureView()
{
    if (view_)
        return;
    BrowserEngine &engine = BrowserEngine::Instance();
    view_ = new QWebEngineView(this);
    view_->setPage(new ArchivePage(engine.Profile(), view_));
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_->page(), &QWebEnginePage::renderProcessTerminated, this,
            &TWebBrowser::OnRenderProcessEnded);
    layout()->addWidget(view_);
    emit ViewCreated();
}

void TWebBrowser::WarmUp(const QString &path)
{
    // Once anything was opened, warming up is past.
    if (view_)
        return;
    EnsureView();
    // Behind the title window the page is opened already, starting the page
    // process; the first command to open it finds it open.
    if (!IsUsablePath(path))
        return;
    warmedUp_ = BrowserEngine::Instance().PageUrl(QFileInfo(path).absoluteFilePath());
    view_->load(warmedUp_);
}

bool TWebBrowser::IsWarmedUp(const QUrl &url)
{
    const bool open = !warmedUp_.isEmpty() && url == warmedUp_ && view_->history()->count() <= 1;
    warmedUp_.clear();
    return open;
}

void TWebBrowser::OnRenderProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status,
                                       int exitCode)
{
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const QUrl shown = view_->url();
    if (shown.isEmpty())
        return;
    // Twice on the same page in a short while: showing it again would only repeat it.
    const bool again = shown == lastEndedOn_ && sinceLastEnd_.isValid() && sinceLastEnd_.elapsed() < 10000;
    lastEndedOn_ = shown;
    sinceLastEnd_.start();
    const QUrl target = again ? ArchiveServer::RenderEndedUrl(shown, int(status), exitCode) : shown;
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, view_, [view = view_, target] { view->load(target); });
}

void TWebBrowser::Navigate(const QString &path)
{
    if (!IsUsablePath(path))
        throw EOleException(E_INVALIDARG_,
                            QStringLiteral("Путь к странице содержит недопустимые символы: «%1»")
                                .arg(path.simplified()));
    EnsureView();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QUrl url = BrowserEngine::Instance().PageUrl(absolute);
    if (IsWarmedUp(url))
        return;
    view_->load(url);
}

void TWebBrowser::GoBack()
{
    EnsureView();
    if (!view_->history()->canGoBack())
        throw EOleException(E_FAIL_, QString());
    view_->back();
}

void TWebBrowser::GoForward()
{
    EnsureView();
    if (!view_->history()->canGoForward())
        throw EOleException(E_FAIL_, QString());
    view_->forward();
}

} // namespace browser
