#include "windowing/form.h"

#include "windowing/application.h"

#include <QCloseEvent>

namespace windowing {

TForm::TForm(QWidget *parent) : QMainWindow(parent)
{
}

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
    case caHide:
        hide();
        break;
    case caMinimize:
        showMinimized();
        break;
    case caFree:
        hide();
        deleteLater();
        break;
    case caNone:
        break;
    }
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The window system's close request goes through our close operation;
    // Qt must not hide or destroy the window on its own.
    event->ignore();
    Close();
}

} // namespace windowing
