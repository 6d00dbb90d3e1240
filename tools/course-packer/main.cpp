// Packs one page of the sample course into the web archive that pages.tsv names for it.
// Usage: course_packer <source folder> <archive path>; the archive's file name picks the row.
#include "browser_archive.h"
#include "course_tables.h"
#include "office_archive.h"
#include "page_sources.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "course_packer: %s\n", qPrintable(message));
    return 1;
}

Outcome<QByteArray> pack(const QString &sourceDir, const QString &archiveName)
{
    const auto pages = loadPageTable(QDir(sourceDir).filePath(QStringLiteral("pages.tsv")));
    if (!pages)
        return Failed(pages.error());
    const auto pictures = loadPictureTable(QDir(sourceDir).filePath(QStringLiteral("pictures.tsv")));
    if (!pictures)
        return Failed(pictures.error());
    const auto row =
        std::find_if(pages->cbegin(), pages->cend(), [&](const PageRow &r) { return r.archive == archiveName; });
    if (row == pages->cend())
        return Failed(QStringLiteral("pages.tsv has no row for \"%1\"").arg(archiveName));

    const auto page = loadPageSources(sourceDir, *row, *pictures);
    if (!page)
        return Failed(page.error());
    return row->style == PageRow::Style::Office ? writeOfficeArchive(*page) : writeBrowserArchive(*page);
}

} // namespace

int main(int argc, char **argv)
{
    // Runs during the build, where there may be no display; fonts are still needed for SVG text.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: course_packer <source folder> <archive path>"));
    const QFileInfo target(args[2]);

    const auto archive = pack(args[1], target.fileName());
    if (!archive)
        return fail(archive.error());

    if (!QDir().mkpath(target.absolutePath()))
        return fail(QStringLiteral("cannot create %1").arg(target.absolutePath()));
    QSaveFile file(target.filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(*archive) != archive->size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(target.filePath(), file.errorString()));
    return 0;
}
