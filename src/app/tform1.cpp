#include "app/tform1.h"

#include "app/pagecatalogue.h"
#include "app/tform2.h"
#include "browser/browserengine.h"
#include "skin/data/skinsettingsloader.h"
#include "skin/style/skinengine.h"
#include "windowing/accesskeys.h"
#include "windowing/application.h"

#include <QMetaObject>

using app::PagePath;

TForm1 *Form1 = nullptr;

namespace {

// Designed placement and client size at 96 pixels per inch.
constexpr QPoint kDesignedPosition(225, 166);
constexpr QSize kDesignedClientSize(703, 446);

// Starts the web engine and opens `path` behind the title window, queued so
// that it runs inside the title window's modal display. It runs before the
// title window's first frame: started after that frame, the engine's start
// leaves a click on the button made right after the window maps unanswered
// under a window manager (the window layer takes it before its activation).
void WarmUpWhileTitleShown(browser::TWebBrowser *browser)
{
    QMetaObject::invokeMethod(
        browser, [browser] { browser->WarmUp(PagePath(1)); }, Qt::QueuedConnection);
}

} // namespace

TForm1::TForm1(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    WebBrowser1->SetEngine(browser::BrowserEngine::Instance());
    browser::TWebBrowser::PrepareWindowSurface(this);
    // The look: the manager's settings are data beside the window definition.
    sSkinManager1 = new skin::TsSkinManager(this);
    skin::SkinEngine::Attach(sSkinManager1);
    for (const QString &problem : skin::LoadSkinSettingsFile(*sSkinManager1, QStringLiteral(":/forms/tform1.skin.ini")))
        qWarning("tform1.skin.ini: %s", qPrintable(problem));
    windowing::AssignAccessKeys(MainMenu1);
    resize(kDesignedClientSize.width(), kDesignedClientSize.height() + MainMenu1->sizeHint().height());
    // The place is screen pixels at every density; the size follows the density.
    move((QPointF(kDesignedPosition) / devicePixelRatioF()).toPoint());
}

// Every handler runs through the window layer's edge: what it throws shows
// the error box there and never unwinds into the menu or button that called it.

void TForm1::FormActivate()
{
    windowing::RunHandler([this] {
        WarmUpWhileTitleShown(WebBrowser1);
        Form2->ShowModal();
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
    try {
        WebBrowser1->GoBack();
    } catch (...) {
    }
}

void TForm1::sSpeedButton2Click() { OpenPage(1); }

void TForm1::sSpeedButton3Click()
{
    try {
        WebBrowser1->GoForward();
    } catch (...) {
    }
}

void TForm1::sSpeedButton4Click()
{
    windowing::RunHandler([] { Form1->Close(); });
}
