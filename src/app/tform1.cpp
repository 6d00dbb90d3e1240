#include "app/tform1.h"

#include "app/pagecatalogue.h"
#include "app/tform2.h"
#include "skin/data/skinsettingsloader.h"
#include "skin/style/skinengine.h"
#include "windowing/accesskeys.h"
#include "windowing/application.h"
#include "windowing/exceptions.h"
#include "windowing/menubarkeyboard.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

#include <functional>

using app::PagePath;

TForm1 *Form1 = nullptr;

namespace {

// Designed placement and client size at 96 pixels per inch.
constexpr QPoint kDesignedPosition(225, 166);
constexpr QSize kDesignedClientSize(703, 446);

// What waits for the title window to be on the screen, painted, active and
// settled in its place: the main window's painting, held back meanwhile (its
// first frame composes the page view with GL, tens of milliseconds with a
// software driver, and would keep the title window blank), then `next`.
// Under a window manager the window is placed and sized by the manager
// after it maps; `next` runs once nothing has changed for a moment, so it
// cannot hold back the window's repaint at its final size, nor leave a click
// waiting on a window not yet active. The main window is mapped first as
// before and lies under the title window.
class AfterTitleShown : public QObject {
public:
    AfterTitleShown(QWidget *window, QWidget *title, std::function<void()> next)
        : window_(window), next_(std::move(next))
    {
        window_->setUpdatesEnabled(false);
        title->winId();
        title_ = title->windowHandle();
        title_->installEventFilter(this);
        connect(title_, &QWindow::activeChanged, this, &AfterTitleShown::Consider);
        settling_.setSingleShot(true);
        settling_.setInterval(kSettleMs);
        connect(&settling_, &QTimer::timeout, this, &AfterTitleShown::Consider);
    }
    ~AfterTitleShown() override { ReleasePainting(); }
    AfterTitleShown(const AfterTitleShown &) = delete;
    AfterTitleShown &operator=(const AfterTitleShown &) = delete;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
            // Its handler has painted and flushed the window when it returns.
            QMetaObject::invokeMethod(this, &AfterTitleShown::ReleasePainting, Qt::QueuedConnection);
            settling_.start();
            break;
        case QEvent::Move:
        case QEvent::Resize: settling_.start(); break;
        default: break;
        }
        return false;
    }

private:
    static constexpr int kSettleMs = 50;

    void Consider()
    {
        if (done_ || !title_ || !title_->isExposed() || !title_->isActive() || settling_.isActive())
            return;
        done_ = true;
        title_->removeEventFilter(this);
        ReleasePainting();
        next_();
    }
    void ReleasePainting()
    {
        if (held_)
            window_->setUpdatesEnabled(true);
        held_ = false;
    }

    QWidget *window_; // the main window, which outlives its activation handler
    bool held_ = true;
    QPointer<QWindow> title_;
    std::function<void()> next_;
    QTimer settling_;
    bool done_ = false;
};

// The pages as their commands open them, paths formed now.
QList<browsermodule::CoursePage> CoursePages()
{
    QList<browsermodule::CoursePage> pages;
    for (const app::PageEntry &page : app::kPages)
        pages << browsermodule::CoursePage{QString::fromUtf16(page.caption), PagePath(page.number)};
    return pages;
}

} // namespace

TForm1::TForm1(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    // The whole-textbook search goes over the pages the menu opens, and a
    // page found is opened as its menu item opens it.
    WebBrowser1->SetCoursePages(CoursePages);
    connect(WebBrowser1, &browserhost::TWebBrowser::CoursePageChosen, this, [this](int index) {
        if (index >= 0 && size_t(index) < app::kPages.size())
            OpenPage(app::kPages[size_t(index)].number);
    });
    // The look: the manager's settings are data beside the window definition.
    sSkinManager1 = new skin::TsSkinManager(this);
    skin::SkinEngine::Attach(sSkinManager1);
    for (const QString &problem : skin::LoadSkinSettingsFile(*sSkinManager1, QStringLiteral(":/forms/tform1.skin.ini")))
        qWarning("tform1.skin.ini: %s", qPrintable(problem));
    windowing::AssignAccessKeys(MainMenu1);
    // Keys of a reader window: Alt+Home as the Home button, F10 as Alt.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Home), this), &QShortcut::activated, sSpeedButton2,
            &QAbstractButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { windowing::OpenMenuBarFromKeyboard(MainMenu1); });
    resize(kDesignedClientSize.width(), kDesignedClientSize.height() + MainMenu1->sizeHint().height());
    // The place is screen pixels at every density; the size follows the density.
    move((QPointF(kDesignedPosition) / devicePixelRatioF()).toPoint());
}

// Every handler runs through the window layer's edge: what it throws shows
// the error box there and never unwinds into the menu or button that called it.

void TForm1::FormActivate()
{
    windowing::RunHandler([this] {
        {
            // The engine starts and opens the introduction behind the title
            // window once that is shown; the first command finds it open. A
            // click on the button that comes meanwhile waits for it.
            AfterTitleShown warmUp(this, Form2, [this] { WebBrowser1->WarmUp(PagePath(1)); });
            Form2->ShowModal();
        }
        WebBrowser1->Navigate(PagePath(1));
    });
}

void TForm1::OpenPage(int number)
{
    windowing::RunHandler([this, number] { WebBrowser1->Navigate(PagePath(number)); });
}

void TForm1::N3Click() { OpenPage(1); }
void TForm1::N11Click() { OpenPage(2); }
void TForm1::N21Click() { OpenPage(3); }
void TForm1::N31Click() { OpenPage(4); }
void TForm1::N41Click() { OpenPage(5); }
void TForm1::N51Click() { OpenPage(6); }
void TForm1::N61Click() { OpenPage(7); }
void TForm1::N71Click() { OpenPage(8); }
void TForm1::N12Click() { OpenPage(9); }
void TForm1::N22Click() { OpenPage(10); }
void TForm1::N32Click() { OpenPage(11); }
void TForm1::N5Click() { OpenPage(12); }

// Back and Forward discard what they throw: no box.
void TForm1::sSpeedButton1Click()
{
    windowing::Discarding([this] { WebBrowser1->GoBack(); });
}

void TForm1::sSpeedButton2Click() { OpenPage(1); }

void TForm1::sSpeedButton3Click()
{
    windowing::Discarding([this] { WebBrowser1->GoForward(); });
}

void TForm1::sSpeedButton4Click()
{
    windowing::RunHandler([] { Form1->Close(); });
}
