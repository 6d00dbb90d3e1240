#pragma once

// The reader's main window as the program shows it at start, its title
// window passed at once, for benchmarks that measure what comes after.
#include "app/tform1.h"
#include "app/tform2.h"
#include "windowing/application.h"

#include "support/linkedbrowser.h"
#include "support/splashdismisser.h"

#include <QEventLoop>
#include <QTimer>

// Shown and left `settleMs` to settle; its browser.
inline browser::TWebBrowser *ShowReaderPastTitle(windowing::TApplication &application, int settleMs)
{
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    {
        SplashDismisser dismisser;
        Form1->show();
        windowing::TApplication::Instance()->FocusEntered(Form1);
    }
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ReaderOf(Form1->WebBrowser1);
}
