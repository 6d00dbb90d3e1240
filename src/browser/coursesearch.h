#pragma once

#include "browser/filestamp.h"

#include <QList>
#include <QMutex>
#include <QString>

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

// Finds text in the pages of the course. The text of each page is read from
// its archive once and kept, in memory only, until the file changes. Safe to
// use from any thread; reading files takes long, so never on the
// user-interface thread.
class CourseSearch {
public:
    CourseSearchResult Search(const QList<CoursePage> &pages, const QString &query, bool caseSensitive);

private:
    struct Text {
        FileStamp stamp;
        QString text; // empty with `error` set when the page cannot be read
        QString error;
    };
    Text TextOf(const QString &path);

    QMutex mutex_;
    std::map<QString, Text> texts_;
};

} // namespace browser
