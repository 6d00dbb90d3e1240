#include "browser/reading/twebbrowser.h"

#include "browser/view/archivepage.h"
#include "browser/view/browserengine.h"
#include "browser/reading/browserkeys.h"
#include "browser/reading/findbar.h"
#include "browser/reading/linknotice.h"
#include "browser/view/oleexception.h"
#include "archive/parsebound.h"
#include "browser/reading/pagecontextmenu.h"
#include "browser/reading/pageprinting.h"
#include "browser/reading/pagezoom.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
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

// Where "/" of an archive leads: the root part's own address, so the
// history holds the address the page is shown under.
QUrl FinalAddress(const QUrl &pageUrl, const ServeDecision &decision)
{
    return decision.kind == ServeDecision::Redirect ? decision.target : pageUrl;
}

// The page whatever state of its file it was read from.
QUrl SamePage(const QUrl &url)
{
    const QUrl page = PageAddress::PageOf(url);
    return PageAddress::TokenOf(page).isEmpty() ? page : PageAddress::WithVersion(page, QString());
}

} // namespace

TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent)
{
    // The component cannot exist without its engine; say so at creation.
    BrowserEngine::CheckHelperProcess();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A thread each for a few commands at once: a command opening another
    // page never waits for the parse of an archive that is slow to read.
    resolver_.setMaxThreadCount(4);
}

TWebBrowser::~TWebBrowser()
{
    ++navigateSerial_;
    // Nothing parsed now will be shown: the parses end where they are.
    AbandonParses();
    resolver_.waitForDone();
    // Nothing the view says while it goes down reaches us or the find bar.
    if (view_) {
        view_->disconnect(this);
        view_->page()->disconnect(this);
    }
    // The find bar watches the page; its search, if any, is cancelled.
    delete findBar_;
    // The page must go before the view and the profile it uses.
    if (view_) {
        delete view_->page();
        delete view_;
    }
}

BrowserEngine &TWebBrowser::Engine()
{
    if (!engine_)
        throw EOleException(E_FAIL_, QStringLiteral("Компонент просмотра страниц не связан с веб-движком."));
    return *engine_;
}

void TWebBrowser::EnsureView()
{
    if (view_)
        return;
    BrowserEngine &engine = Engine();
    view_ = new QWebEngineView(this);
    auto *page = new ArchivePage(engine.Profile(), engine.Server(), view_);
    page_ = page;
    view_->setPage(page);
    // What the page refuses is told where the engine tells its own refusals.
    connect(page, &ArchivePage::RequestBlocked, &engine, &BrowserEngine::RequestBlocked);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { CreatePageContextMenu(Commands(), view_)->popup(view_->mapToGlobal(at)); });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &TWebBrowser::OnRenderProcessEnded);
    connect(view_, &QWebEngineView::loadFinished, this, &TWebBrowser::OnLoadFinished);
    layout()->addWidget(view_);

    findBar_ = new FindBar(view_, engine.Search(), this);
    findBar_->SetCoursePages([this] { return coursePages_ ? coursePages_() : QList<CoursePage>(); });
    findBar_->SetShownPath([this] { return Engine().Server().Registry().PathOf(view_->url()); });
    connect(findBar_, &FindBar::PageChosen, this, &TWebBrowser::OpenChosenPage);
    layout()->addWidget(findBar_);

    notice_ = new LinkNotice(view_, this);
    connect(page, &ArchivePage::LeadsOutside, notice_, &LinkNotice::ShowFor);

    zoom_ = new PageZoom(view_);
    InstallBrowserKeys(this, Commands(), view_);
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
    warmedUp_ = Engine().Server().Registry().PageUrl(QFileInfo(path).absoluteFilePath());
    Engine().Server().BeginCommand();
    OpenPage(warmedUp_);
}

bool TWebBrowser::IsWarmedUp(const QUrl &url)
{
    const bool open = !warmedUp_.isEmpty() && url == warmedUp_ && view_->history()->count() <= 1;
    warmedUp_.clear();
    return open;
}

void TWebBrowser::OnRenderProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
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
    const QUrl target = again ? PageAddress::RenderEndedUrl(shown, int(status), exitCode) : shown;
    // Not from inside the engine's own notification.
    QTimer::singleShot(0, view_, [view = view_, target] { view->load(target); });
}

void TWebBrowser::Navigate(const QString &path)
{
    if (!IsUsablePath(path))
        throw EOleException(
            E_INVALIDARG_,
            QStringLiteral("Путь к странице содержит недопустимые символы: «%1»").arg(path.simplified()));
    EnsureView();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    ArchiveServer &server = Engine().Server();
    const QUrl pageUrl = server.Registry().PageUrl(absolute);
    if (IsWarmedUp(pageUrl))
        return;
    // One look at the file for the whole command: the page and every part it asks for.
    server.BeginCommand();
    OpenPage(pageUrl);
}

void TWebBrowser::OpenPage(const QUrl &pageUrl)
{
    ArchiveServer *server = &Engine().Server();
    const int serial = ++navigateSerial_;
    if (const std::optional<ServeDecision> now = server->TryServe(pageUrl)) {
        Open(pageUrl, FinalAddress(pageUrl, *now));
        return;
    }
    // The archive is parsed first, off this thread; the page then opens at
    // its final address. A later command wins over this one.
    QPointer<TWebBrowser> self(this);
    resolver_.start([this, self, server, serial, pageUrl] {
        const QUrl target = FinalAddress(pageUrl, server->ServeOffThread(pageUrl));
        QMetaObject::invokeMethod(
            this,
            [this, self, serial, pageUrl, target] {
                if (self && serial == navigateSerial_)
                    Open(pageUrl, target);
            },
            Qt::QueuedConnection);
    });
}

void TWebBrowser::Open(const QUrl &pageUrl, const QUrl &target)
{
    // The page that is shown, asked for again: shown again in place, with no
    // second entry in the history.
    const QUrl shown = SamePage(view_->url());
    if (!shown.isEmpty() && (shown == SamePage(target) || shown == pageUrl)) {
        page_->CommandOpens(view_->url());
        view_->reload();
        return;
    }
    // The view's own load: loaded through the page alone, a page opened
    // again by a command was now and then drawn differently.
    page_->CommandOpens(target);
    view_->load(target);
}

void TWebBrowser::OnLoadFinished()
{
    // The keys scroll the page that opened, unless the reader is typing what to find.
    QWidget *focus = QApplication::focusWidget();
    const bool typing = focus && findBar_->isAncestorOf(focus) && !highlightOnLoad_;
    if (!typing)
        view_->setFocus(Qt::OtherFocusReason);
    highlightOnLoad_ = false;
    findBar_->PageOpened();
}

ReaderCommands TWebBrowser::Commands()
{
    return {this,
            [this] { GoBack(); },
            [this] { GoForward(); },
            [this] { Reload(); },
            [this] { OpenFind(); },
            [this] { FindNext(); },
            [this] { FindPrevious(); },
            [this] { Print(); },
            [this] { ZoomIn(); },
            [this] { ZoomOut(); },
            [this] { ZoomReset(); }};
}

void TWebBrowser::GoBack()
{
    EnsureView();
    if (!view_->history()->canGoBack())
        throw EOleException(E_FAIL_, QString());
    ++navigateSerial_;
    view_->back();
}

void TWebBrowser::GoForward()
{
    EnsureView();
    if (!view_->history()->canGoForward())
        throw EOleException(E_FAIL_, QString());
    ++navigateSerial_;
    view_->forward();
}

void TWebBrowser::Reload()
{
    EnsureView();
    view_->reload();
}

void TWebBrowser::OpenFind() { Find()->Open(); }
void TWebBrowser::FindNext() { Find()->FindNext(); }
void TWebBrowser::FindPrevious() { Find()->FindPrevious(); }

void TWebBrowser::Print()
{
    EnsureView();
    PrintViewWithDialog(view_, window());
}

void TWebBrowser::PrintTo(QPrinter *printer)
{
    EnsureView();
    QPointer<TWebBrowser> self(this);
    PrintView(view_, printer, [self](bool ok) {
        if (self)
            emit self->PrintFinished(ok);
    });
}

void TWebBrowser::ZoomIn()
{
    EnsureView();
    zoom_->In();
}
void TWebBrowser::ZoomOut()
{
    EnsureView();
    zoom_->Out();
}
void TWebBrowser::ZoomReset()
{
    EnsureView();
    zoom_->Reset();
}

void TWebBrowser::SetCoursePages(std::function<QList<CoursePage>()> pages) { coursePages_ = std::move(pages); }

void TWebBrowser::OpenChosenPage(int page)
{
    highlightOnLoad_ = true;
    // By the window, as its menu item opens the page.
    emit CoursePageChosen(page);
}

} // namespace browser
