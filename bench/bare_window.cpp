// Baseline of the start-up figures: a bare Qt Widgets program that maps a
// main window and then, over it, a frameless 835x610 window with a
// stretched picture where the title window appears, as the reader does.
//
//   bare_window PICTURE [MAIN_X MAIN_Y MAIN_WIDTH MAIN_HEIGHT]
//
// Built a second time as bare_engine_window, which also does what a program
// that will host the web engine must do before its application object
// exists (shared GL contexts, a URL scheme registered), so the engine's own
// share of the start-up can be told from ours.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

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
    const QStringList args = app.arguments();
    QWidget main;
    if (args.size() >= 6)
        main.setGeometry(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    else
        main.setGeometry(225, 166, 703, 446);
    main.show();
    QLabel title;
    title.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    title.setScaledContents(true);
    title.setPixmap(QPixmap(args.value(1)));
    title.setGeometry(101, 74, 835, 610);
    title.show();
    return app.exec();
}
