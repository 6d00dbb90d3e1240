// Baseline of the page figures: a bare web view, off the record, that loads
// each URL read from its standard input and answers "loaded" when it has.
//
//   bare_view X Y WIDTH HEIGHT
#include <QApplication>
#include <QSocketNotifier>
#include <QWebEnginePage>
#include <QWebEngineProfile>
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
        std::fprintf(stderr, "usage: bare_view X Y WIDTH HEIGHT\n");
        return 2;
    }
    QWebEngineProfile profile;
    QWebEngineView view;
    view.setPage(new QuietPage(&profile, &view));
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.setGeometry(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool) {
        std::printf("loaded\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[4096];
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (got <= 0) {
            app.quit();
            return;
        }
        line[got] = 0;
        for (const QByteArray &url : QByteArray(line).split('\n'))
            if (!url.trimmed().isEmpty())
                view.load(QUrl::fromEncoded(url.trimmed()));
    });
    const int rc = app.exec();
    delete view.page();
    return rc;
}
