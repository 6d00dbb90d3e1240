#pragma once

#include <QLocale>

namespace windowing {

// Qt's own dialogs (print, file, message box buttons) in the user's language:
// Qt's translations for `locale`, installed on the running application.
// Must run after the application object exists and before any window is
// made. Returns whether a translation was found; without one Qt's dialogs
// stay in English.
bool InstallQtTranslations(const QLocale &locale = QLocale::system());

} // namespace windowing
