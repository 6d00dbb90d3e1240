#include "windowing/applicationtitle.h"

#include <QFileInfo>

namespace windowing {

QString ApplicationTitleFromPath(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    // "my.reader.exe" gives "My" and "textbook" gives "Textbook": the first
    // letter is shown as a capital, the rest in lower case.
    if (!name.isEmpty())
        name = name.left(1).toUpper() + name.mid(1).toLower();
    return name;
}

} // namespace windowing
