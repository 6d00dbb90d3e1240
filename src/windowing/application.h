#pragma once

#include "windowing/form.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>

#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace windowing {

// How the process was asked to show its main window at start.
enum class TShowCommand { Normal, Maximized, MinimizedNoActivate };

// The one application object: owns every form, runs the message loop with
// its stop flag, raises activation events by the focused-window record and
// reports escaping exceptions in the error box.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    static TApplication *Instance();

    QString Title() const { return title_; }
    QIcon Icon() const { return icon_; }
    TForm *MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }
    int ExitCode() const { return exitCode_; }

    // Start-up preparation of the services the forms need (see AddInitializeStep).
    void Initialize();
    void AddInitializeStep(std::function<void()> step);
    // Released after every form has been destroyed, last registered first.
    void AddShutdownStep(std::function<void()> step);

    // Builds a form into `ref`, which already names it while it is constructed.
    template <class T>
    void CreateForm(T *&ref);

    void SetStartShowCommand(TShowCommand command) { showCommand_ = command; }
    void Run();
    // Posts the quit request; the loop that takes it sets the stop flag.
    void Terminate();
    // One pass of a message loop: handles what waits, or waits for something.
    void ProcessOnePass();

    // Entry point's frame: runs the start-up steps and the message loop;
    // a start-up failure shows its box and gives exit code 1. The end steps
    // run in either case.
    int Execute(const std::function<void()> &startup);
    // A start-up step that fails once the loop runs (the web engine's start):
    // every loop ends, and Execute reports it as a start-up failure.
    void FailStartup(const QString &kind, const QString &message);
    void RunEndSteps();

    void HandleException(const std::exception &e);
    void HandleUnknownException();

    // Focused-window record.
    TForm *FocusedForm() const { return focused_; }
    void FocusEntered(TForm *form);
    void PushFocusRecord(TForm *form);
    void PopFocusRecord();

    // Windows in a modal display, innermost last; they stay in front of the
    // windows they block.
    void EnterModal(TForm *form) { modalForms_.push_back(form); }
    void LeaveModal(TForm *form);

    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void ExceptionShown(const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TForm;
    void RegisterForm(TForm *form, std::function<void()> resetRef);
    void FormDestroyed(TForm *form);
    void ShowMainForm();
    void ReportStartupFailure(const QString &kind, quintptr address, const QString &message);
    void KeepModalInFront(TForm *blocked, bool replaced);

    struct OwnedForm {
        TForm *form;
        std::function<void()> resetRef;
    };

    QString title_;
    QIcon icon_;
    TForm *mainForm_ = nullptr;
    bool terminated_ = false;
    bool stopRequested_ = false; // a quit request is on its way
    bool endStepsDone_ = false;
    int exitCode_ = 0;
    std::optional<std::pair<QString, QString>> lateFailure_; // kind and message
    TShowCommand showCommand_ = TShowCommand::Normal;
    bool waitingForRestore_ = false;
    std::vector<OwnedForm> forms_;
    std::vector<std::function<void()>> initializeSteps_;
    std::vector<std::function<void()>> shutdownSteps_;
    TForm *focused_ = nullptr;
    std::vector<TForm *> focusStack_;
    std::vector<TForm *> modalForms_;
};

// A platform that shows nothing (tests): no boxes, no GL.
bool IsHeadlessPlatform();

// Runs one handler of a window definition. What it throws is reported in the
// application's error box here, at the handler's edge: it must not unwind
// through the Qt code that called the handler. False when the handler threw.
bool RunHandler(const std::function<void()> &handler);

template <class T>
void TApplication::CreateForm(T *&ref)
{
    void *memory = ::operator new(sizeof(T));
    ref = static_cast<T *>(memory);
    try {
        new (memory) T();
    } catch (...) {
        ref = nullptr;
        ::operator delete(memory);
        throw;
    }
    T *form = ref;
    RegisterForm(form, [&ref, form] {
        if (ref == form)
            ref = nullptr;
    });
}

} // namespace windowing
