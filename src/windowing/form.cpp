#include "windowing/form.h"

#include "windowing/application.h"
#include "windowing/exceptions.h"

#include <QCloseEvent>
#include <QWindow>

namespace windowing {

TForm::TForm(QWidget *parent) : QMainWindow(parent) {}

TForm::~TForm()
{
    if (auto *app = TApplication::Instance())
        app->FormDestroyed(this);
}

void TForm::Close()
{
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    bool canClose = true;
    emit OnCloseQuery(canClose);
    if (!canClose)
        return;
    TCloseAction action = caHide;
    emit OnClose(action);
    if (action == caNone)
        return;
    auto *app = TApplication::Instance();
    if (app && app->MainForm() == this) {
        app->Terminate();
        return;
    }
    switch (action) {
    case caHide: hide(); break;
    case caMinimize: showMinimized(); break;
    case caFree:
        hide();
        deleteLater();
        break;
    case caNone: break;
    }
}

TModalResult TForm::ShowModal()
{
    if (isVisible() || !isEnabled() || modal_)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    const ModalState saved = EnterModalDisplay();
    RunModalLoop();
    LeaveModalDisplay(saved);
    return ModalResult;
}

TForm::ModalState TForm::EnterModalDisplay()
{
    auto *app = TApplication::Instance();
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    modal_ = true;
    app->EnterModal(this);

    ModalState saved;
    // The window system may not have reported the activation yet; the record knows.
    saved.active = QApplication::activeWindow();
    if (!saved.active)
        saved.active = app->FocusedForm();
    app->PushFocusRecord(this);
    saved.hadOverrideCursor = QApplication::overrideCursor() != nullptr;
    if (saved.hadOverrideCursor)
        QApplication::setOverrideCursor(Qt::ArrowCursor);

    // Blocks input to every other window without greying them out.
    saved.modality = windowModality();
    setWindowModality(Qt::ApplicationModal);
    // Held above the main window it blocks: a window manager that activates
    // the main window late (asked before its window was mapped) would raise it
    // over this one for a moment, and a click given then would be lost.
    if (TForm *main = app->MainForm(); main && main != this && windowHandle() && main->windowHandle())
        windowHandle()->setTransientParent(main->windowHandle());
    show();
    raise();
    activateWindow();
    emit OnActivate();
    return saved;
}

void TForm::RunModalLoop()
{
    auto *app = TApplication::Instance();
    ModalResult = mrNone;
    for (;;) {
        app->ProcessOnePass();
        if (app->Terminated()) {
            ModalResult = mrCancel;
            return;
        }
        if (ModalResult != mrNone) {
            ModalCloseStep();
            if (ModalResult != mrNone)
                return;
        }
    }
}

void TForm::LeaveModalDisplay(ModalState saved)
{
    auto *app = TApplication::Instance();
    emit OnDeactivate();
    if (QApplication::activeWindow() != this)
        saved.active = nullptr;
    hide();
    setWindowModality(saved.modality);

    if (saved.hadOverrideCursor)
        QApplication::restoreOverrideCursor();
    app->PopFocusRecord();
    if (saved.active) {
        saved.active->raise();
        saved.active->activateWindow();
    }
    app->LeaveModal(this);
    modal_ = false;
}

void TForm::ModalCloseStep()
{
    RunHandler([this] {
        try {
            bool canClose = true;
            emit OnCloseQuery(canClose);
            if (!canClose) {
                ModalResult = mrNone;
                return;
            }
            TCloseAction action = caHide;
            emit OnClose(action);
            if (action == caNone)
                ModalResult = mrNone;
            else if (action == caFree)
                deleteLater();
        } catch (...) {
            ModalResult = mrNone; // a failing step leaves the window up
            throw;
        }
    });
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The window system's close request goes through our close operation;
    // Qt must not hide or destroy the window on its own.
    event->ignore();
    Close();
}

} // namespace windowing
