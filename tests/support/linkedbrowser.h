#pragma once

// The browser module linked into a test or benchmark process: the window's
// TWebBrowser takes it instead of loading the module's file, and the engine
// starts as it does when linked (its share context made with the
// application object). Before the application object.
#include "browser/module/readermodule.h"
#include "browser/reading/twebbrowser.h"
#include "browserhost/moduleloading.h"
#include "browserhost/twebbrowser.h"

#include <QCoreApplication>
#include <QTest>

inline void UseLinkedBrowser()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    browserhost::UseLinkedModule(&browser::ReaderModule);
}

// The module's browser inside the window's, once it has joined (it does
// once the engine has started, after the title window is shown).
inline browser::TWebBrowser *ReaderOf(browserhost::TWebBrowser *host)
{
    const bool joined = QTest::qWaitFor([host] { return host->Viewer() != nullptr; }, 30000);
    auto *reader = qobject_cast<browser::TWebBrowser *>(host->Viewer());
    if (!joined || !reader)
        qFatal("the page view never joined the window");
    return reader;
}
