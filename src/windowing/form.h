#pragma once

#include <QMainWindow>
#include <QPointer>

namespace windowing {

enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrCancel = 2;

// A top-level window of the program. Its events are signals named as the
// window definitions bind them; the close operation and the activation rule
// are the window layer's, not Qt's.
class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    // The close operation: a window in a modal display only gets mrCancel;
    // otherwise OnCloseQuery may refuse and OnClose picks the action.
    void Close();

    // The modal display: shows the window with a nested loop of passes while
    // the other windows ignore input, until ModalResult is not mrNone (after
    // the close step) or a stop is requested; returns ModalResult.
    TModalResult ShowModal();

    TModalResult ModalResult = mrNone;
    bool InModalDisplay() const { return modal_; }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

signals:
    void OnActivate();
    void OnDeactivate();
    void OnCloseQuery(bool &CanClose);
    void OnClose(windowing::TCloseAction &Action);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TApplication;
    // What the modal display changes and gives back when it ends.
    struct ModalState {
        QPointer<QWidget> active;
        bool hadOverrideCursor = false;
        Qt::WindowModality modality = Qt::NonModal;
    };
    ModalState EnterModalDisplay();
    void RunModalLoop();
    void LeaveModalDisplay(ModalState saved);
    void ModalCloseStep();

    bool modal_ = false;
    int tag_ = 0;
};

} // namespace windowing
