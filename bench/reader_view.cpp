// The reader's main window in a process of its own, past its title window,
// driven from outside like bare_view: each line of its standard input is a
// command, and each load answers "loaded" once it has finished (the
// introduction, opened past the title window, answers first). Run in the
// course folder.
//   menu NAME   triggers the menu item NAME, as a click on it does
//   open PATH   opens the archive at PATH in the page view
//   where       answers "view X Y WIDTH HEIGHT WX WY": the page view on the
//               screen, and its corner within the main window
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"

#include "support/linkedbrowser.h"
#include "support/splashdismisser.h"

#include <QAction>
#include <QSocketNotifier>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace {

void Answer(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

void Run(const QByteArray &command)
{
    if (command.startsWith("menu ")) {
        if (QAction *action = Form1->findChild<QAction *>(QString::fromUtf8(command.mid(5))))
            action->trigger();
        else
            Answer("loaded"); // no such item: nothing will load
    } else if (command.startsWith("open ")) {
        Form1->WebBrowser1->Navigate(QString::fromUtf8(command.mid(5)));
    } else if (command == "where") {
        QWidget *view = ReaderOf(Form1->WebBrowser1)->View();
        const QPoint corner = view->mapToGlobal(QPoint(0, 0));
        const QPoint inWindow = view->mapTo(Form1, QPoint(0, 0));
        Answer(QStringLiteral("view %1 %2 %3 %4 %5 %6")
                   .arg(corner.x())
                   .arg(corner.y())
                   .arg(view->width())
                   .arg(view->height())
                   .arg(inWindow.x())
                   .arg(inWindow.y())
                   .toLatin1());
    }
}

} // namespace

int main(int argc, char **argv)
{
    app::PrepareProcess();
    UseLinkedBrowser();
    windowing::TApplication application(argc, argv);
    return application.Execute([&application] {
        application.Initialize();
        application.CreateForm(Form1);
        application.CreateForm(Form2);
        SplashDismisser dismisser;
        // The page view joins once the engine has started, behind the title window.
        QObject::connect(Form1->WebBrowser1, &browserhost::TWebBrowser::ViewerAttached, [] {
            QObject::connect(ReaderOf(Form1->WebBrowser1)->View(), &QWebEngineView::loadFinished,
                             [] { Answer("loaded"); });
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
                    Run(pending.left(end));
        });
        application.Run();
    });
}
