// textbook-refusal TEXT: the launcher's message in the reader's own error box,
// for a start from the desktop, where nobody reads standard error.
#include "windowing/errorbox.h"
#include "windowing/qttranslations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const QApplication application(argc, argv);
    windowing::InstallQtTranslations();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    windowing::ShowErrorBox(QStringLiteral("Textbook"), arguments[1]);
    return 0;
}
