// Time of a whole-textbook search: the sample course, and twelve copies of
// the largest archive of the shared corpus. The first search reads every
// page; later ones find the texts kept. Baseline: parsing the same files.
#include "browser/serving/archivecache.h"
#include "browser/serving/coursesearch.h"
#include "archive/mhtarchive.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Returns milliseconds with their fraction: 2,500,000 ns gives 2.5. Parse results are dropped
// unchecked, so a page that fails to load still adds its time.
double ParseAll(const QList<browser::CoursePage> &pages)
{
    QElapsedTimer timer;
    timer.start();
    for (const browser::CoursePage &page : pages)
        (void)browser::LoadArchiveFile(page.path);
    return double(timer.nsecsElapsed()) / 1e6;
}

double SearchOnce(browser::CourseSearch &search, const QList<browser::CoursePage> &pages, const QString &query,
                  int *found)
{
    QElapsedTimer timer;
    timer.start();
    const browser::CourseSearchResult result = search.Search(pages, query, false);
    // Read before the matches are added up, so the counting below is not part of the figure.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *found = 0;
    // Sums the matches of all pages: pages with 3 and 4 matches give 7.
    for (const browser::PageMatches &m : result.found)
        *found += m.count;
    return ms;
}

void Report(const char *course, const QList<browser::CoursePage> &pages, const QString &query)
{
    // Runs ahead of both searches, so the files have been read once before the first search is
    // timed.
    const double parse = ParseAll(pages);
    // New for each course, so the first search starts with nothing kept from another one. Both
    // searches below must share this pair, or the second would have no texts to find. The store is
    // declared first and so outlives the search.
    browser::ArchiveCache store;
    browser::CourseSearch search(store);
    int found = 0;
    const double first = SearchOnce(search, pages, query, &found);
    const double again = SearchOnce(search, pages, query, &found);
    std::printf("%-44s %8.1f ms  baseline %8.1f ms (parsing alone)  ratio %6.2f\n",
                qPrintable(QStringLiteral("%1, first search").arg(QLatin1String(course))), first, parse, first / parse);
    // `found` was reset by the second search, so the count printed is that search's own. With 50
    // ms of parsing and 5 ms here the ratio is 0.10.
    std::printf("%-44s %8.1f ms  baseline %8.1f ms (parsing alone)  ratio %6.2f  (%d matches)\n",
                qPrintable(QStringLiteral("%1, texts kept").arg(QLatin1String(course))), again, parse, again / parse,
                found);
}

// Returns an empty string when the folder is absent or holds no archive, which main takes as "no
// corpus".
QString LargestArchive(const QString &folder)
{
    QString largest;
    // Starts below zero so that even an empty file beats having none. The strict comparison keeps
    // the first of several equally large files.
    qint64 size = -1;
    for (QDirIterator it(folder, {"*.mht", "*.mhtml", "*.MHTML", "*.Mhtml"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo info(it.next());
        if (info.size() > size) {
            size = info.size();
            largest = info.filePath();
        }
    }
    return largest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("bench_course_search: the whole-textbook search over twelve pages\n");

    QList<browser::CoursePage> sample;
    const QString data = QStringLiteral(TEXTBOOK_COURSE_DIR "/Data");
    for (const QFileInfo &page : QDir(data).entryInfoList({"*.mht"}, QDir::Files, QDir::Name))
        sample << browser::CoursePage{page.completeBaseName(), page.filePath()};
    // The figures are for twelve pages, so 11 or 13 archives in the folder end the run just as
    // none would.
    if (sample.size() != 12) {
        std::fprintf(stderr, "bench_course_search: the sample course is not built in %s\n", qPrintable(data));
        return 1;
    }
    Report("sample course", sample, QStringLiteral("сеть"));

    // A variable that is set but empty counts as unset and gives the default folder.
    const QString corpus = qEnvironmentVariableIsEmpty("TEXTBOOK_CORPUS")
                               ? QStringLiteral(TEXTBOOK_SOURCE_DIR "/../shared/corpus")
                               : qEnvironmentVariable("TEXTBOOK_CORPUS");
    const QString largest = LargestArchive(corpus);
    // Ends with success, since the sample course has already been reported.
    if (largest.isEmpty()) {
        std::printf("bench_course_search: no corpus at %s, second figure skipped\n", qPrintable(corpus));
        return 0;
    }
    // Deletes the folder and its copies when main returns, so it must live until the last Report.
    // It needs room for twelve copies: a 20 MB archive takes 240 MB.
    QTemporaryDir copies;
    QList<browser::CoursePage> big;
    for (int i = 1; i <= 12; ++i) {
        const QString copy = copies.filePath(QStringLiteral("page%1.mht").arg(i));
        // QFile::copy does not overwrite, which the new, empty folder and the numbered names
        // page1.mht to page12.mht allow for.
        if (!QFile::copy(largest, copy)) {
            std::fprintf(stderr, "bench_course_search: cannot copy %s\n", qPrintable(largest));
            return 1;
        }
        big << browser::CoursePage{QStringLiteral("page %1").arg(i), copy};
    }
    std::printf("bench_course_search: largest corpus archive %s (%.1f MB)\n", qPrintable(QFileInfo(largest).fileName()),
                double(QFileInfo(largest).size()) / (1 << 20));
    Report("12 x largest corpus archive", big, QStringLiteral("iframe"));
    return 0;
}
