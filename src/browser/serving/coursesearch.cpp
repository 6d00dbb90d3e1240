/*
 * Counts how often a phrase occurs in the pages of a course and cuts a snippet around the first
 * match in each. A query passes from Start to Run on the pool thread, and its result comes back as
 * a queued call on the thread of answers_. Run takes page texts from TextOf, which keeps them by
 * file stamp. Start and Cancel both raise serial_, and a query whose number no longer equals it
 * stops or has its answer dropped.
 */
#include "browser/serving/coursesearch.h"

#include "browser/serving/errorpage.h"
#include "archive/pagetext.h"

#include <QFileInfo>
#include <QSet>

namespace browser {

namespace {

constexpr qsizetype kSnippetBefore = 40;
constexpr qsizetype kSnippetAfter = 80;

// Takes up to 40 characters before the match and 80 after it, then trims to spaces. For a match at
// 100, from starts at 60; a space at 63 moves it to 64, while with no space before the match the
// cut stays inside a word.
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

// Replaces one QChar by one QChar, so an index found in the folded text also fits the original;
// Run cuts its snippets by that. A mapping that changed the length would shift them.
QString FoldForSearch(const QString &text, bool caseSensitive)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (!caseSensitive)
            c = c.toLower();
        // Lowercasing has already turned 0x401 into 0x451, so the 0x401 branch matters only for a
        // case-sensitive search.
        if (c.unicode() == 0x451)
            c = QChar(0x435);
        else if (c.unicode() == 0x401)
            c = QChar(0x415);
        else if (c.unicode() == 0xa0)
            c = QLatin1Char(' ');
    }
    return folded;
}

CourseSearch::CourseSearch(ArchiveStore &store) : store_(store) { pool_.setMaxThreadCount(1); }

CourseSearch::~CourseSearch()
{
    // Cancelling first keeps the wait down to the page in hand; the wait itself is needed because
    // the task uses members of this object.
    Cancel();
    pool_.waitForDone();
}

void CourseSearch::Cancel() { ++serial_; }

void CourseSearch::Start(const QList<CoursePage> &pages, const QString &query, bool caseSensitive, QObject *receiver,
                         Done done)
{
    const int serial = ++serial_;
    // Looked at only on this thread, where the receiver lives.
    QPointer<QObject> to(receiver);
    pool_.start([this, serial, pages, query, caseSensitive, to, done = std::move(done)] {
        std::optional<CourseSearchResult> result =
            Run(pages, query, caseSensitive, [this, serial] { return serial == serial_; });
        if (!result)
            return;
        QMetaObject::invokeMethod(
            &answers_,
            [this, serial, to, done, result = std::move(*result)] {
                // The serial is compared again on delivery, since a Cancel or a newer Start can
                // come after the result was queued.
                if (to && serial == serial_)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

CourseSearchResult CourseSearch::Search(const QList<CoursePage> &pages, const QString &query, bool caseSensitive)
{
    return *Run(pages, query, caseSensitive, [] { return true; });
}

CourseSearch::Text CourseSearch::TextOf(const QString &path)
{
    // The stamp is taken before the file is read, and the mutex is held only around the map, so a
    // long Load does not block other callers.
    const std::optional<FileStamp> stamp = store_.Look(path);
    if (stamp) {
        QMutexLocker lock(&mutex_);
        auto it = texts_.find(path);
        if (it != texts_.end() && it->second.stamp == *stamp)
            return it->second;
    }
    Text text;
    text.stamp = stamp.value_or(FileStamp{});
    // On the search's own thread nothing would catch a throw: it ends as
    // this page's error, not kept, and the search goes on.
    try {
        const ArchiveOrError loaded = store_.Load(path);
        ArchiveResult<QString> read =
            loaded ? PageTextOf(loaded.value()->archive) : ArchiveResult<QString>(Failed(loaded.error()));
        // A described error is kept under the stamp like a text, so a broken page is not loaded
        // again until its stamp changes.
        if (!read)
            text.error = DescribeArchiveError(path, read.error());
        else
            text.text = std::move(read).value();
    } catch (const std::bad_alloc &) {
        text.error = QStringLiteral("Не хватило памяти, чтобы прочитать файл.");
        return text;
    } catch (...) {
        text.error = QStringLiteral("При чтении файла произошла внутренняя ошибка.");
        return text;
    }
    // A page that could not even be looked at is read again next time.
    if (stamp) {
        QMutexLocker lock(&mutex_);
        texts_[path] = text;
    }
    return text;
}

std::optional<CourseSearchResult> CourseSearch::Run(const QList<CoursePage> &pages, const QString &query,
                                                    bool caseSensitive, const std::function<bool()> &stillWanted)
{
    CourseSearchResult result;
    const QString needle = FoldForSearch(query.simplified(), caseSensitive);
    if (needle.isEmpty())
        return result;
    {
        // Texts of pages no longer in the course are not kept.
        QSet<QString> wanted;
        for (const CoursePage &page : pages)
            wanted.insert(page.path);
        QMutexLocker lock(&mutex_);
        std::erase_if(texts_, [&](const auto &kept) { return !wanted.contains(kept.first); });
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (!stillWanted())
            return std::nullopt;
        const Text text = TextOf(pages[i].path);
        if (!text.error.isEmpty()) {
            result.unreadable << QFileInfo(pages[i].path).fileName() + QStringLiteral(" — ") + text.error;
            continue;
        }
        const QString haystack = FoldForSearch(text.text, caseSensitive);
        PageMatches matches;
        matches.page = i;
        qsizetype first = -1;
        // Matches do not overlap: "ana" in "anana" is found at 0, the next look starts at 3, and
        // the count is 1.
        for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + needle.size())) {
            if (first < 0)
                first = at;
            ++matches.count;
        }
        if (matches.count == 0)
            continue;
        matches.snippet = SnippetAt(text.text, first, needle.size());
        result.found << matches;
    }
    return result;
}

} // namespace browser
