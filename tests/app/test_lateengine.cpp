// The program as it starts for real: the web engine is not linked in; the
// browser module is loaded once the title window is painted.
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "windowing/application.h"

#include "support/boxcloser.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Whether a library whose file name holds `name` is mapped into this process.
bool Mapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

const char *const kEngine = "libQt6WebEngineCore.so";

// Notes whether the engine was in the process when the watched window was
// first exposed (its handler paints and flushes it).
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool engineThen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !painted) {
            painted = true;
            engineThen = Mapped(kEngine);
        }
        return false;
    }
};

} // namespace

class LateEngineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(QStringLiteral(TEXTBOOK_COURSE_DIR))); }

    void engineComesAfterTheTitleWindowAndTheClickWaitsForIt()
    {
        QVERIFY(!Mapped(kEngine));
        auto *app = windowing::TApplication::Instance();
        app->CreateForm(Form1);
        app->CreateForm(Form2);
        FirstPaint firstPaint;
        Form2->windowHandle()->installEventFilter(&firstPaint);
        // Released at the title window's first frame: the engine is still to come.
        bool viewerAtRelease = true;
        QTimer click;
        click.setInterval(1);
        connect(&click, &QTimer::timeout, this, [&] {
            if (!firstPaint.painted || !Form2->isVisible())
                return;
            click.stop();
            viewerAtRelease = Form1->WebBrowser1->Viewer() != nullptr;
            const QPoint button = Form2->SpeedButton1->geometry().center();
            QTest::mousePress(Form2->clientArea, Qt::LeftButton, {}, button);
            QTest::mouseRelease(Form2->clientArea, Qt::LeftButton, {}, button);
        });
        click.start();
        BoxCloser boxes;
        Form1->show();
        app->FocusEntered(Form1); // what Run does when it shows the window; returns when the title window goes
        QVERIFY(firstPaint.painted);
        QVERIFY2(!firstPaint.engineThen, "the web engine was loaded before the title window's first frame");
        QVERIFY(!viewerAtRelease);
        QCOMPARE(OpenPressed, 1);
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->WebBrowser1->Viewer());
        QVERIFY(Mapped(kEngine));
        QVERIFY(Mapped("libtextbook-browser.so"));
        // The click opened the introduction (read through Qt's properties:
        // this test links no part of the engine).
        QWidget *page = nullptr;
        for (QWidget *candidate : Form1->WebBrowser1->Viewer()->findChildren<QWidget *>())
            if (QByteArray(candidate->metaObject()->className()) == "QWebEngineView")
                page = candidate;
        QVERIFY(page);
        QTRY_COMPARE(page->property("title").toString(), QStringLiteral("Введение"));
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char **argv)
{
    app::PrepareProcess();
    windowing::TApplication application(argc, argv);
    LateEngineTest test;
    const int result = QTest::qExec(&test, argc, argv);
    application.RunEndSteps();
    return result;
}

#include "test_lateengine.moc"
