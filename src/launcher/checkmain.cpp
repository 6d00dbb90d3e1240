// textbook-check DIR: tells a teacher what the reader will find in a course
// folder. Exit code 0 when every page opens, 1 otherwise, 2 for a wrong call.
#include "launcher/coursecheck.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        std::fputs("usage: textbook-check DIR\n", stderr);
        return 2;
    }
    const QString &root = arguments[1];
    if (!QFileInfo(root).isDir()) {
        std::fprintf(stderr, "textbook-check: %s: нет такой папки\n", qPrintable(root));
        return 1;
    }
    const launcher::CourseReport report = launcher::CheckCourse(QFileInfo(root).absoluteFilePath());
    std::fputs(launcher::FormatReport(report).toUtf8().constData(), stdout);
    return report.Complete() ? 0 : 1;
}
