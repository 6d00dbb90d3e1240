#include "app/tform2.h"

#include "app/tform1.h"
#include "windowing/application.h"
#include "windowing/nativewindow.h"

#include <QKeyEvent>
#include <QTimer>

TForm2 *Form2 = nullptr;
std::int32_t OpenPressed = 0;

namespace {

// The window's bounds are screen pixels at every density (FormActivate), so
// its pictures and button keep their designed screen pixels inside them too;
// scaled with the density they would run out of the window.
void KeepScreenPixels(QWidget *area, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0))
        return;
    for (QWidget *child : area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect g = child->geometry();
        child->setGeometry(QRectF(g.x() / ratio, g.y() / ratio, g.width() / ratio, g.height() / ratio).toRect());
        if (auto *button = qobject_cast<windowing::TSpeedButton *>(child)) {
            QPixmap glyph = button->Glyph();
            glyph.setDevicePixelRatio(ratio);
            button->setGlyph(glyph);
        }
    }
}

} // namespace

TForm2::TForm2(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    // No border or title bar, and no task-bar entry of its own. A dialog where
    // the manager never activates a tool window: there it would stay under the
    // main window for the pointer, and no click would reach the button.
    const bool tool = !windowing::native::UtilityWindowsStayInactive();
    setWindowFlags((tool ? Qt::Tool : Qt::Dialog) | Qt::FramelessWindowHint);
    winId();
    windowing::native::SkipTaskbar(windowHandle());
    // Its text stays "Form2"; where a window manager names it, it shows the
    // program's title.
    if (const auto *application = windowing::TApplication::Instance())
        windowing::native::SetShownName(windowHandle(), application->Title());
    // Passed from the keyboard as well: the button has the focus from the start.
    SpeedButton1->setFocus(Qt::OtherFocusReason);
    clientArea->setBackgroundRole(QPalette::Button);
    move(114, 39);
    resize(814, 575);
    KeepScreenPixels(clientArea, devicePixelRatioF());
}

void TForm2::FormActivate()
{
    windowing::RunHandler([this] {
        // Fixed screen place and size, each a change of its own; screen pixels
        // at every density.
        const qreal ratio = devicePixelRatioF();
        const auto pixels = [ratio](int value) { return qRound(value / ratio); };
        Form2->move(pixels(101), Form2->y());
        Form2->move(pixels(101), pixels(74));
        Form2->resize(pixels(835), Form2->height());
        Form2->resize(pixels(835), pixels(610));
        // Scaled coordinates cannot name every screen pixel (835 / 1.5).
        if (!qFuzzyCompare(ratio, 1.0))
            windowing::native::SetScreenGeometry(windowHandle(), QRect(101, 74, 835, 610));
    });
}

void TForm2::SpeedButton1MouseUp(QObject *, windowing::TMouseButton, windowing::TShiftState, int, int)
{
    windowing::RunHandler([] {
        OpenPressed = 1;
        // The window goes once the page view is in the main window: the view
        // joining gives the main window a new native window, which is done
        // behind this one rather than before the reader's eyes.
        if (!Form1->WebBrowser1->Viewer())
            Form2->setCursor(Qt::BusyCursor);
        // Closed a turn later, once the new native window is mapped: it takes
        // the focus from this one only then.
        Form1->WebBrowser1->AfterViewJoins(
            [] { QTimer::singleShot(0, Form2, [] { windowing::RunHandler([] { Form2->Close(); }); }); });
    });
}

// Escape, and Alt+F4 where no window manager takes it, are the window
// system's close request: without the button used, the program ends.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
    if (escape || altF4) {
        close();
        return;
    }
    TForm::keyPressEvent(event);
}

// Runs inside the close step, whose edge already reports what it throws
// (and keeps the window up).
void TForm2::FormClose(windowing::TCloseAction &)
{
    if (OpenPressed != 1)
        Form1->Close();
}
