/*
 * Turns a short list of possible paths into the module's entry function. LoadModule prefers an
 * entry set by UseLinkedModule; otherwise it walks ModuleCandidates and commits to the first path
 * that is a file. From there a load failure or a lacking entry symbol ends the search with an
 * error, and later candidates are not tried.
 */
#include "browserhost/moduleloading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace browserhost {

using browsermodule::ModuleEntry;

namespace {

const char *const kModuleFile = "libtextbook-browser.so";

ModuleEntry g_linked = nullptr; // set before the application starts

} // namespace

QStringList ModuleCandidates()
{
    const QString named = qEnvironmentVariable("TEXTBOOK_BROWSER_MODULE");
    // A named file replaces the usual places: if it is absent, the installed copy is not tried. A
    // variable set to nothing counts as unset.
    if (!named.isEmpty())
        return {named};
    const QDir bin(QCoreApplication::applicationDirPath());
    return {
        QDir::cleanPath(bin.filePath(QStringLiteral(TEXTBOOK_MODULE_DIR_FROM_BIN "/") + QLatin1String(kModuleFile))),
        bin.filePath(QStringLiteral("lib/textbook/") + QLatin1String(kModuleFile))};
}

void UseLinkedModule(ModuleEntry entry) { g_linked = entry; }

support::Expected<ModuleEntry, QString> LoadModule()
{
    if (g_linked)
        return g_linked;
    const QStringList candidates = ModuleCandidates();
    for (const QString &path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        QLibrary library(path);
        // Kept for the whole run: the engine's threads run its code to the end.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load())
            return support::Unexpected(QStringLiteral("Не удалось загрузить модуль просмотра страниц %1: %2")
                                           .arg(path, library.errorString()));
        // The cast checks nothing about the signature, so finding this exact symbol name is the
        // only test that the module fits.
        if (auto entry = reinterpret_cast<ModuleEntry>(library.resolve(browsermodule::kModuleEntryName)))
            return entry;
        return support::Unexpected(
            QStringLiteral("Модуль просмотра страниц %1 не того выпуска: в нём нет точки входа %2")
                .arg(path, QLatin1String(browsermodule::kModuleEntryName)));
    }
    return support::Unexpected(QStringLiteral("Не найден модуль просмотра страниц %1 (искали: %2)")
                                   .arg(QLatin1String(kModuleFile), candidates.join(QStringLiteral(", "))));
}

} // namespace browserhost
