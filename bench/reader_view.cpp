// The reader's main window driven like bare_view, for the memory figures: a
// process of its own, past the title window, that opens each archive path
// read from its standard input in its page view and answers "loaded" when
// the page has loaded (the introduction, opened past the title window,
// answers first). Run in the course folder.
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"

#include "support/splashdismisser.h"

#include <QSocketNotifier>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    app::PrepareProcess();
    windowing::TApplication application(argc, argv);
    return application.Execute([&application] {
        application.Initialize();
        application.CreateForm(Form1);
        application.CreateForm(Form2);
        SplashDismisser dismisser;
        QWebEngineView *view = Form1->WebBrowser1->View();
        QObject::connect(view, &QWebEngineView::loadFinished, [](bool) {
            std::printf("loaded\n");
            std::fflush(stdout);
        });
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QByteArray pending;
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char chunk[4096];
            const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (got <= 0) {
                Form1->Close();
                return;
            }
            pending.append(chunk, got);
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
                if (end > 0)
                    Form1->WebBrowser1->Navigate(QString::fromUtf8(pending.left(end)));
        });
        application.Run();
    });
}
