#pragma once

#include "browser/serving/archivestore.h"
#include "archive/filestamp.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <map>

namespace browser {

// One page of the course as the search knows it.
struct CoursePage {
    QString caption; // as its menu item reads
    QString path;    // the archive file
};

struct PageMatches {
    int page = -1; // index into the pages searched
    int count = 0;
    QString snippet; // the text around the first match
};

struct CourseSearchResult {
    QList<PageMatches> found; // pages holding the text, in course order
    QStringList unreadable;   // "file name: what is wrong" for pages skipped
};

// Text prepared for comparing: letters of one case, "ё" as "е", a no-break
// space as a space. Keeps every character where it was.
QString FoldForSearch(const QString &text, bool caseSensitive);

// Finds text in the pages of the course. Archives are read through the
// store that serves them, and so by its rule for when a file changed; each
// page's text is kept while the store's look at the file stays the same.
// One query at a time, on a thread of its own: a newer query stops the one
// under way before its next page.
class CourseSearch {
public:
    explicit CourseSearch(ArchiveStore &store);
    ~CourseSearch(); // the query under way stops at its next page and tells nothing
    CourseSearch(const CourseSearch &) = delete;
    CourseSearch &operator=(const CourseSearch &) = delete;

    using Done = std::function<void(const CourseSearchResult &)>;
    // Made on the thread that makes the search, which `done` then runs on,
    // unless a newer query or Cancel came first or `receiver` is gone.
    void Start(const QList<CoursePage> &pages, const QString &query, bool caseSensitive, QObject *receiver, Done done);
    // The query under way stops before its next page and tells nothing.
    void Cancel();

    // The same on the calling thread, to its end; reading files takes long,
    // so never on the user-interface thread.
    CourseSearchResult Search(const QList<CoursePage> &pages, const QString &query, bool caseSensitive);

private:
    struct Text {
        FileStamp stamp;
        QString text; // empty with `error` set when the page cannot be read
        QString error;
    };
    Text TextOf(const QString &path);
    // Nothing when `stillWanted` turned false before a page.
    std::optional<CourseSearchResult> Run(const QList<CoursePage> &pages, const QString &query, bool caseSensitive,
                                          const std::function<bool()> &stillWanted);

    ArchiveStore &store_;
    QMutex mutex_;
    std::map<QString, Text> texts_; // the pages of the latest query only
    std::atomic<int> serial_ = 0;   // the query that is wanted
    QObject answers_;               // where results come back to, on the thread that made the search
    QThreadPool pool_;
};

} // namespace browser
