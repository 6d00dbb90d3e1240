// Baseline of the start-up figures: a bare Qt Widgets program showing one
// frameless 835x610 window with a stretched picture where the title window
// appears.
#include <QApplication>
#include <QLabel>
#include <QPixmap>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.setScaledContents(true);
    window.setPixmap(QPixmap(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString()));
    window.setGeometry(101, 74, 835, 610);
    window.show();
    return app.exec();
}
