#include "app/tform2.h"

#include "app/tform1.h"
#include "windowing/nativewindow.h"

TForm2 *Form2 = nullptr;
std::int32_t OpenPressed = 0;

TForm2::TForm2(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    // No border or title bar, and no task-bar entry of its own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    winId();
    windowing::native::SkipTaskbar(windowHandle());
    clientArea->setBackgroundRole(QPalette::Button);
    move(114, 39);
    resize(814, 575);
}

void TForm2::FormActivate()
{
    // Fixed screen place and size, each a change of its own.
    Form2->move(101, Form2->y());
    Form2->move(101, 74);
    Form2->resize(835, Form2->height());
    Form2->resize(835, 610);
}

void TForm2::SpeedButton1MouseUp(QObject *, windowing::TMouseButton, windowing::TShiftState, int, int)
{
    OpenPressed = 1;
    Form2->Close();
}

void TForm2::FormClose(windowing::TCloseAction &)
{
    if (OpenPressed != 1)
        Form1->Close();
}
