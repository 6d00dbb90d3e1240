// Baseline of the start-up figures: a bare Qt Widgets program showing one
// frameless 835x610 window with a stretched picture where the title window
// appears. Built a second time as bare_engine_window, which also does what
// a program that will host the web engine must do before its application
// object exists (shared GL contexts, a URL scheme registered), so the
// engine's own share of the start-up can be told from ours.
#include <QApplication>
#include <QLabel>
#include <QPixmap>

#ifdef BARE_WITH_ENGINE
#include <QWebEngineUrlScheme>
#endif

int main(int argc, char **argv)
{
#ifdef BARE_WITH_ENGINE
    QWebEngineUrlScheme scheme("bare");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    QLabel window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.setScaledContents(true);
    window.setPixmap(QPixmap(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString()));
    window.setGeometry(101, 74, 835, 610);
    window.show();
    return app.exec();
}
