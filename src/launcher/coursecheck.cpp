/*
 * Builds a report on a course folder and renders it as text. CheckCourse locates the content
 * folder, turns each catalogue row into a PageFinding through FindPage, and lists the leftovers
 * last, because UnusedEntries needs the found and near names stored in those findings.
 * FormatReport then works from the finished report alone. Empty strings carry the state: no
 * foundName means the page is missing, and a non-empty damage means it was found but cannot be
 * shown.
 */
#include "launcher/coursecheck.h"

#include "browser/serving/errorpage.h"
#include "archive/mhtarchive.h"
#include "course/folderlookup.h"
#include "course/pagetable.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace launcher {

bool CourseReport::Complete() const
{
    // all_of is true for an empty list, so the folder test is what keeps a default-constructed
    // report from counting as complete.
    return !contentFolder.isEmpty() &&
           std::all_of(pages.begin(), pages.end(), [](const PageFinding &page) { return page.Opens(); });
}

namespace {

PageFinding FindPage(const QString &folder, const course::PageEntry &entry)
{
    PageFinding page;
    page.number = entry.number;
    page.caption = QString::fromUtf16(entry.caption);
    page.fileName = QString::fromUtf16(entry.fileName);
    const QString name = course::EntryIgnoringCase(folder, page.fileName);
    const QString path = folder + QLatin1Char('/') + name;
    // EntryIgnoringCase hands back the wanted name when nothing matches, so only this test tells a
    // found page from a missing one.
    if (!QFileInfo::exists(path)) {
        page.near = course::NearNames(folder, page.fileName);
        return page;
    }
    // Set before parsing, so that a damaged page is reported as damaged, not missing, and its file
    // stays out of the unused list.
    page.foundName = name;
    const browser::ParseResult parsed = browser::LoadArchiveFile(path);
    if (!parsed)
        page.damage = browser::DescribeArchiveError(path, parsed.error());
    else
        page.repairs = parsed->repairs;
    return page;
}

QStringList UnusedEntries(const QString &folder, const QList<PageFinding> &pages)
{
    QSet<QString> used;
    for (const PageFinding &page : pages) {
        // A missing page adds an empty string here, which equals no directory entry.
        used.insert(page.foundName);
        for (const QString &near : page.near)
            used.insert(near);
    }
    QStringList unused;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The limit counts the names collected, not the entries visited, and it applies before the
    // sort.
    while (it.hasNext() && unused.size() < course::kMaxListedEntries) {
        it.next();
        // The lookup takes the bare name; the slash marking a folder is added only for display.
        if (!used.contains(it.fileName()))
            unused << (it.fileInfo().isDir() ? it.fileName() + QLatin1Char('/') : it.fileName());
    }
    std::sort(unused.begin(), unused.end());
    return unused;
}

QString Quoted(const QString &text) { return QStringLiteral("«%1»").arg(text); }

QString PageLine(const PageFinding &page)
{
    // The number is padded to two places, so " 1." and "12." line up.
    const QString head = QStringLiteral("%1. %2: ").arg(page.number, 2).arg(page.caption);
    if (page.foundName.isEmpty()) {
        QString line = head + QStringLiteral("отсутствует файл %1").arg(Quoted(page.fileName));
        if (!page.near.isEmpty()) {
            QStringList quoted;
            for (const QString &near : page.near)
                quoted << Quoted(near);
            // Both values go in with one arg() call: in chained calls a file name containing "%2"
            // would be taken for the second placeholder.
            line += QStringLiteral("; есть похожее имя %1, переименуйте в %2")
                        .arg(quoted.join(QStringLiteral(", ")), Quoted(page.fileName));
        }
        return line;
    }
    // Must come before the "found" wording below, since a damaged page has a foundName as well.
    if (!page.damage.isEmpty())
        return head + QStringLiteral("повреждена, файл %1: %2").arg(Quoted(page.foundName), page.damage);
    QString line = head + QStringLiteral("найдена, файл %1").arg(Quoted(page.foundName));
    if (!page.repairs.isEmpty())
        line += QStringLiteral(" (открывается, но повреждена: %1)").arg(page.repairs.join(QStringLiteral("; ")));
    return line;
}

} // namespace

CourseReport CheckCourse(const QString &root)
{
    CourseReport report;
    report.root = root;
    const QString folder = course::ContentFolderUnder(root);
    const bool hasFolder = QFileInfo(folder).isDir();
    // Left empty otherwise, which is the sign Complete and FormatReport go by.
    if (hasFolder)
        report.contentFolder = folder;
    // Without a folder the rows are still filled from the catalogue, with foundName empty so that
    // Opens() is false for each.
    for (const course::PageEntry &entry : course::kPages) {
        if (hasFolder)
            report.pages << FindPage(folder, entry);
        else
            report.pages << PageFinding{
                entry.number, QString::fromUtf16(entry.caption), QString::fromUtf16(entry.fileName), {}, {}, {}, {}};
    }
    if (hasFolder)
        report.unused = UnusedEntries(folder, report.pages);
    return report;
}

QString FormatReport(const CourseReport &report)
{
    QStringList lines;
    lines << QStringLiteral("Курс в папке %1").arg(Quoted(QDir::toNativeSeparators(report.root)));
    // One statement about the folder stands in for a "missing" line per page.
    if (report.contentFolder.isEmpty()) {
        lines << QStringLiteral("Папка Data не найдена: страницы курса должны лежать в папке Data этой папки.");
        lines << QStringLiteral("Итог: курс неполон, ни одна страница не откроется.");
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    lines << QStringLiteral("Папка страниц: %1").arg(Quoted(QDir::toNativeSeparators(report.contentFolder)));
    lines << QString();
    int opening = 0;
    for (const PageFinding &page : report.pages) {
        lines << PageLine(page);
        // A page with repairs still counts as opening; with one of the 12 pages missing, the last
        // line says 11 of 12.
        opening += page.Opens() ? 1 : 0;
    }
    if (!report.unused.isEmpty()) {
        lines << QString() << QStringLiteral("Файлы в Data, которые не использует ни одна страница:");
        for (const QString &name : report.unused)
            lines << QStringLiteral("    ") + name;
    }
    lines << QString();
    if (report.Complete())
        lines << QStringLiteral("Итог: курс полон, все %1 страниц открываются.").arg(report.pages.size());
    else
        lines << QStringLiteral("Итог: курс неполон, открываются %1 из %2 страниц.")
                     .arg(opening)
                     .arg(report.pages.size());
    // join() puts breaks only between lines, so the final one is added by hand.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace launcher
