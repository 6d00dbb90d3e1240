#include "windowing/application.h"

#include "windowing/applicationtitle.h"
#include "windowing/errorbox.h"
#include "windowing/formfont.h"
#include "windowing/nativewindow.h"
#include "windowing/exceptions.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStyle>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cstdio>

namespace windowing {

namespace {

const QEvent::Type kStopRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

bool IsHeadlessPlatform()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    native::EndDisplayProbe(); // our own connection is open now
    title_ = ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
    setApplicationName(title_);
    icon_ = QIcon(QStringLiteral(":/icons/MAINICON.png"));
    if (icon_.isNull() || icon_.availableSizes().isEmpty())
        icon_ = style()->standardIcon(QStyle::SP_DesktopIcon);
    setWindowIcon(icon_);
    UseFormFont();
    setQuitOnLastWindowClosed(false);
    installEventFilter(this);
    connect(this, &QGuiApplication::commitDataRequest, this, [this] { terminated_ = true; });
}

TApplication::~TApplication() { RunEndSteps(); }

TApplication *TApplication::Instance() { return qobject_cast<TApplication *>(QCoreApplication::instance()); }

void TApplication::AddInitializeStep(std::function<void()> step) { initializeSteps_.push_back(std::move(step)); }

void TApplication::AddShutdownStep(std::function<void()> step) { shutdownSteps_.push_back(std::move(step)); }

void TApplication::Initialize()
{
    for (auto &step : initializeSteps_)
        step();
}

void TApplication::RegisterForm(TForm *form, std::function<void()> resetRef)
{
    forms_.push_back({form, std::move(resetRef)});
    if (!mainForm_) {
        mainForm_ = form;
        // The program's one task-bar button carries the application title:
        // task bars show a window's icon name (icewm) or the name it shows
        // (_NET_WM_NAME: fluxbox, and the managers' window lists); its
        // caption stays the window's own text (WM_NAME), drawn only in its
        // skinned title bar.
        form->setWindowIconText(title_);
        form->winId(); // the main window gets its native window at once, hidden
        native::SetShownName(form->windowHandle(), title_);
    }
}

void TApplication::FormDestroyed(TForm *form)
{
    auto it = std::find_if(forms_.begin(), forms_.end(), [form](const OwnedForm &owned) { return owned.form == form; });
    if (it != forms_.end()) {
        auto reset = std::move(it->resetRef);
        forms_.erase(it);
        if (reset)
            reset();
    }
    if (focused_ == form)
        focused_ = nullptr;
    LeaveModal(form);
    std::replace(focusStack_.begin(), focusStack_.end(), form, static_cast<TForm *>(nullptr));
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Terminate()
{
    stopRequested_ = true;
    postEvent(this, new QEvent(kStopRequest));
}

void TApplication::ProcessOnePass() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void TApplication::ShowMainForm()
{
    mainForm_->show();
    mainForm_->raise();
    mainForm_->activateWindow();
    // Showing gives the window the focus: the activation event runs here,
    // before the message loop begins.
    RunHandler([this] { FocusEntered(mainForm_); });
}

void TApplication::Run()
{
    if (mainForm_) {
        switch (showCommand_) {
        case TShowCommand::Maximized:
            mainForm_->setWindowState(Qt::WindowMaximized);
            ShowMainForm();
            break;
        case TShowCommand::MinimizedNoActivate:
            // Only the task-bar entry exists; the window is shown on restore.
            waitingForRestore_ = true;
            mainForm_->setAttribute(Qt::WA_ShowWithoutActivating);
            mainForm_->showMinimized();
            break;
        case TShowCommand::Normal: ShowMainForm(); break;
        }
    }
    while (!terminated_)
        ProcessOnePass();
}

int TApplication::Execute(const std::function<void()> &startup)
{
    try {
        startup();
    } catch (const std::exception &e) {
        ReportStartupFailure(ClassNameOf(e), AddressOf(e), MessageOf(e));
        exitCode_ = 1;
    } catch (...) {
        ReportStartupFailure(QStringLiteral("Exception"), 0, QString());
        exitCode_ = 1;
    }
    if (lateFailure_) {
        for (auto &owned : forms_)
            owned.form->hide();
        ReportStartupFailure(lateFailure_->first, 0, lateFailure_->second);
        exitCode_ = 1;
    }
    RunEndSteps();
    return exitCode_;
}

void TApplication::FailStartup(const QString &kind, const QString &message)
{
    if (!lateFailure_)
        lateFailure_.emplace(kind, message);
    Terminate();
}

void TApplication::ReportStartupFailure(const QString &kind, quintptr address, const QString &message)
{
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString text = StartupFailureText(kind, module, address, message);
    if (IsHeadlessPlatform()) {
        std::fputs(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(kStartupFailureCaption), text)), stderr);
        return;
    }
    ShowErrorBox(QString::fromLatin1(kStartupFailureCaption), text);
}

void TApplication::RunEndSteps()
{
    if (endStepsDone_)
        return;
    endStepsDone_ = true;
    for (auto &owned : forms_)
        owned.form->hide();
    while (!forms_.empty())
        delete forms_.back().form; // the destructor takes it out of forms_
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto it = shutdownSteps_.rbegin(); it != shutdownSteps_.rend(); ++it)
        (*it)();
    shutdownSteps_.clear();
}

void TApplication::HandleException(const std::exception &e)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (dynamic_cast<const EAbort *>(&e))
        return;
    // The program is ending: the box would only wait for an OK that ends
    // nothing (as a message box takes the quit request and closes).
    if (stopRequested_)
        return;
    const QString text = ErrorBoxText(MessageOf(e));
    emit ExceptionShown(text);
    ShowErrorBox(title_, text);
}

void TApplication::HandleUnknownException() { HandleException(Exception(QStringLiteral("Unknown exception"))); }

void TApplication::FocusEntered(TForm *form)
{
    if (focused_ == form)
        return;
    if (TForm *previous = focused_) {
        focused_ = nullptr;
        emit previous->OnDeactivate();
    }
    focused_ = form;
    emit form->OnActivate();
}

void TApplication::PushFocusRecord(TForm *form)
{
    focusStack_.push_back(focused_);
    focused_ = form;
}

void TApplication::PopFocusRecord()
{
    if (focusStack_.empty())
        return;
    focused_ = focusStack_.back();
    focusStack_.pop_back();
}

void TApplication::LeaveModal(TForm *form)
{
    modalForms_.erase(std::remove(modalForms_.begin(), modalForms_.end(), form), modalForms_.end());
}

bool RunHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        TApplication::Instance()->HandleException(e);
    } catch (...) {
        TApplication::Instance()->HandleUnknownException();
    }
    return false;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Nothing may unwind into Qt: report and go on with the next message.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        HandleUnknownException();
    }
    return false;
}

bool TApplication::event(QEvent *event)
{
    if (event->type() == kStopRequest) {
        terminated_ = true;
        return true;
    }
    return QApplication::event(event);
}

void TApplication::KeepModalInFront(TForm *blocked, bool replaced)
{
    // A blocked window that got a new native window (a web view asks for
    // one) would otherwise cover the modal one, take the focus from it, and
    // leave it linked to the native window that is gone.
    QPointer<TForm> modal = modalForms_.back();
    const bool modalActive = modal->isActiveWindow();
    if (replaced) {
        // Before the new native window maps: neither over the modal window
        // (a click then would hit the blocked one) nor taking the focus.
        native::StackBelow(blocked->windowHandle(), modal->windowHandle());
        blocked->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    QTimer::singleShot(0, this, [this, modal, blocked = QPointer<TForm>(blocked), replaced, modalActive] {
        if (replaced && blocked && !(waitingForRestore_ && blocked == mainForm_))
            blocked->setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (!modal || !modal->isVisible())
            return;
        if (replaced && blocked && blocked == mainForm_)
            native::RelinkTransient(modal->windowHandle(), blocked->windowHandle());
        modal->raise();
        if (replaced && modalActive)
            modal->activateWindow();
    });
}

bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    auto *form = qobject_cast<TForm *>(watched);
    if (!form || !form->isWindow())
        return QApplication::eventFilter(watched, event);
    if ((event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) && !modalForms_.empty() &&
        modalForms_.back() != form)
        KeepModalInFront(form, event->type() == QEvent::WinIdChange);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::WinIdChange:
        // Qt writes the caption as the shown name too, on a new native
        // window only after this event: the application title goes over it
        // once Qt is done.
        if (form == mainForm_) {
            QTimer::singleShot(0, form, [this, form] {
                if (form->windowHandle())
                    native::SetShownName(form->windowHandle(), title_);
            });
        }
        break;
    case QEvent::WindowActivate:
        // A window blocked by a modal display cannot take the focus, nor can
        // one hidden again before the window manager's word of its activation
        // came (a title window left at once).
        if (form->isVisible() && !form->isMinimized() && (modalForms_.empty() || modalForms_.back() == form))
            FocusEntered(form);
        break;
    case QEvent::WindowStateChange:
        if (waitingForRestore_ && form == mainForm_ && !form->isMinimized()) {
            // First restore of a program started minimised: now it is shown.
            waitingForRestore_ = false;
            form->setAttribute(Qt::WA_ShowWithoutActivating, false);
            form->activateWindow();
            FocusEntered(form);
        }
        break;
    default: break;
    }
    return QApplication::eventFilter(watched, event);
}

} // namespace windowing
