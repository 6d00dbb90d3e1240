/*
 * Searches page texts for a phrase and reports, for each page that holds it, the number of matches
 * and a snippet around the first. Search folds the query, gets each text from TextOf and folds it
 * the same way before comparing. TextOf keeps texts, and failures too, in a map guarded by a
 * mutex, and an entry serves as long as the file's stamp is unchanged.
 */
#include "browser/coursesearch.h"

#include "browser/errorpage.h"
#include "browser/pagetext.h"

#include <QFileInfo>

namespace browser {

namespace {

constexpr qsizetype kSnippetBefore = 40;
constexpr qsizetype kSnippetAfter = 80;

// With a match of length 5 at 100 in a long text the window is 60 to 185, then shrinks to blanks:
// one at 63 moves the start to 64.
QString SnippetAt(const QString &text, qsizetype at, qsizetype length)
{
    qsizetype from = std::max<qsizetype>(0, at - kSnippetBefore);
    qsizetype to = std::min(text.size(), at + length + kSnippetAfter);
    // Whole words at both ends.
    if (from > 0) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '), from);
        if (blank >= 0 && blank < at)
            from = blank + 1;
    }
    if (to < text.size()) {
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), to);
        if (blank > at + length)
            to = blank;
    }
    QString snippet = text.mid(from, to - from);
    if (from > 0)
        snippet.prepend(QChar(0x2026));
    if (to < text.size())
        snippet.append(QChar(0x2026));
    return snippet;
}

} // namespace

QString FoldForSearch(const QString &text, bool caseSensitive)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (!caseSensitive)
            c = c.toLower();
        if (c.unicode() == 0x451)
            c = QChar(0x435);
        else if (c.unicode() == 0x401)
            c = QChar(0x415);
        else if (c.unicode() == 0xa0)
            c = QLatin1Char(' ');
    }
    return folded;
}

CourseSearch::Text CourseSearch::TextOf(const QString &path)
{
    // The stamp is taken before the read, so a file that changes in between is kept under its old
    // stamp and read again next time.
    const std::optional<FileStamp> stamp = StampOf(path);
    if (stamp) {
        QMutexLocker lock(&mutex_);
        auto it = texts_.find(path);
        if (it != texts_.end() && it->second.stamp == *stamp)
            return it->second;
    }
    Text text;
    text.stamp = stamp.value_or(FileStamp{});
    PageTextOrError loaded = LoadPageText(path);
    if (!loaded)
        text.error = DescribeArchiveError(path, loaded.error());
    else
        text.text = loaded.value();
    // A page that could not even be looked at is read again next time.
    if (stamp) {
        QMutexLocker lock(&mutex_);
        texts_[path] = text;
    }
    return text;
}

CourseSearchResult CourseSearch::Search(const QList<CoursePage> &pages, const QString &query, bool caseSensitive)
{
    CourseSearchResult result;
    const QString needle = FoldForSearch(query.simplified(), caseSensitive);
    // An empty needle would be found at the same place forever, as the loop below steps by its
    // length.
    if (needle.isEmpty())
        return result;
    for (int i = 0; i < pages.size(); ++i) {
        const Text text = TextOf(pages[i].path);
        if (!text.error.isEmpty()) {
            result.unreadable << QFileInfo(pages[i].path).fileName() + QStringLiteral(" — ") + text.error;
            continue;
        }
        const QString haystack = FoldForSearch(text.text, caseSensitive);
        PageMatches matches;
        matches.page = i;
        qsizetype first = -1;
        for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size())) {
            if (first < 0)
                first = at;
            ++matches.count;
        }
        if (matches.count == 0)
            continue;
        // The offset from the folded text fits the original because folding swaps characters one
        // for one.
        matches.snippet = SnippetAt(text.text, first, needle.size());
        result.found << matches;
    }
    return result;
}

} // namespace browser
