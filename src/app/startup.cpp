/*
 * Settles which display the windows will use and whether it opens, before the application object
 * exists. The steps share their result through the process environment: ChoosePlatform() may
 * rewrite it and DisplayProblem() reads it afterwards, so that order matters.
 */
#include "app/startup.h"

#include "browserhost/engineenvironment.h"
#include "windowing/errorbox.h"
#include "windowing/nativewindow.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace app {

void PrepareProcess() { browserhost::PrepareEngineEnvironment(); }

namespace {

bool DisplayNamed()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool WaylandChosen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // The prefix also takes in names such as "wayland-egl". With no platform named, a set DISPLAY
    // rules Wayland out.
    return platform.startsWith("wayland") || (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
                                              !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

} // namespace

void ChoosePlatform()
{
    // There is a choice to make only when both displays are named and no platform is.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (windowing::native::DisplayOpens())
        return;
    // No X server after all: the compositor's own protocol, where it works.
    qunsetenv("QT_QPA_PLATFORM");
    // Without DISPLAY, WaylandChosen() becomes true, so DisplayProblem() tests the Wayland display
    // and not the X display that has just failed to open.
    qunsetenv("DISPLAY");
}

std::optional<QString> DisplayProblem()
{
    if (!DisplayNamed())
        return QStringLiteral("No display to show the window on (DISPLAY is not set); "
                              "run it under Xvfb: xvfb-run -a ./textbook");
    if (WaylandChosen()) {
        if (windowing::native::WaylandDisplayOpens())
            return std::nullopt;
        return QStringLiteral("Cannot open Wayland display \"%1\"").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    }
    // Qt would abort on a display it cannot open.
    if (!windowing::native::DisplayOpens())
        return QStringLiteral("Cannot open display \"%1\"").arg(qEnvironmentVariable("DISPLAY"));
    return std::nullopt;
}

int ReportNoDisplay(const char *argv0, const QString &problem)
{
    const QString text = windowing::StartupFailureText(QStringLiteral("EInvalidOperation"),
                                                       QFileInfo(QString::fromLocal8Bit(argv0)).fileName(), 0, problem);
    std::fprintf(stderr, "%s: %s", windowing::kStartupFailureCaption, qPrintable(text));
    return 1;
}

} // namespace app
