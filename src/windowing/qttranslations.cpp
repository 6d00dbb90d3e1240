#include "windowing/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace windowing {

bool InstallQtTranslations(const QLocale &locale)
{
    // "qt_<lang>.qm" is Qt's catalogue of catalogues: it loads qtbase_<lang>
    // and the other modules' files beside it.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace windowing
