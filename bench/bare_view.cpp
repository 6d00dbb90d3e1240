// Baseline of the page figures: a bare web view, off the record and with
// JavaScript off as in the reader, that loads each URL read from its
// standard input and answers "loaded" when it has; given a URL as its last
// argument it loads that one at once.
//
//   bare_view X Y WIDTH HEIGHT [URL]
#include <QApplication>
#include <QSocketNotifier>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace {

// Saved pages' console complaints are no news.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bare_view X Y WIDTH HEIGHT [URL]\n");
        return 2;
    }
    QWebEngineProfile profile;
    QWebEngineView view;
    view.setPage(new QuietPage(&profile, &view));
    view.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setGeometry(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool) {
        std::printf("loaded\n");
        std::fflush(stdout);
    });
    if (args.size() > 5)
        view.load(QUrl::fromEncoded(args[5].toUtf8()));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(chunk, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            if (end > 0)
                view.load(QUrl::fromEncoded(pending.left(end).trimmed()));
    });
    const int rc = app.exec();
    delete view.page();
    return rc;
}
