#pragma once

#include "browser/serving/coursesearch.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QShortcut;
class QTimer;
class QToolButton;
class QWebEngineFindTextResult;
class QWebEngineView;

namespace browser {

// The find bar under the page: finds text in the shown page (matches
// highlighted, "3 из 12"), or in every page of the course, listing the pages
// that hold it. Russian text is found whatever its case and whether it is
// written with "ё" or "е". Opening and closing it leave the page where the
// reader has it: a search starts from the part on screen.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEngineView *view, CourseSearch &search, QWidget *parent);
    ~FindBar() override;

    // The pages the whole-course mode searches, asked for at each search.
    void SetCoursePages(std::function<QList<CoursePage>()> pages) { coursePages_ = std::move(pages); }
    // The archive file the view shows, to tell which of those pages it is.
    void SetShownPath(std::function<QString()> shown) { shownPath_ = std::move(shown); }

    void Open();
    void Close();
    // The next match; past the last one on this page, with the whole course
    // searched, the next page that holds the text.
    void FindNext();
    void FindPrevious();
    // Finds the text again in the page just opened: its first match shows.
    void PageOpened();

    QLineEdit *Edit() const { return edit_; }
    QListWidget *Results() const { return results_; }
    QCheckBox *WholeCourse() const { return wholeCourse_; }
    QCheckBox *CaseSensitive() const { return caseSensitive_; }
    QLabel *Count() const { return count_; }

signals:
    // The user chose a page of the course from the results.
    void PageChosen(int page);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *MakeRow(); // the search field, its buttons and options
    void ConnectControls();
    void FindInPage(bool backward);
    bool PlacingCaret() const;
    void ShowPageResult(const QWebEngineFindTextResult &result);
    void ShowCount();
    void StartCourseSearch();
    void ClearCourseResult();
    void ShowCourseResult(const CourseSearchResult &result, const QList<CoursePage> &pages);
    void FitResults();
    int MostResultsHeight() const; // half the page view's room
    int ShownPage() const;         // index into resultPages_, or -1
    bool OpenNextPageWithMatches();
    void Choose(QListWidgetItem *item);

    QWebEngineView *view_;
    QLineEdit *edit_;
    QLabel *count_;
    QToolButton *previous_;
    QToolButton *next_;
    QCheckBox *caseSensitive_;
    QCheckBox *wholeCourse_;
    QListWidget *results_;
    QTimer *courseDelay_;
    QShortcut *escape_;
    CourseSearch &search_;
    std::function<QList<CoursePage>()> coursePages_;
    std::function<QString()> shownPath_;

    QList<CoursePage> resultPages_; // the pages the listed results index
    QList<int> pagesWithMatches_;   // of those, in course order
    int pageMatches_ = -1;          // in the shown page, by the last find there; -1 before one
    int activeMatch_ = 0;
    int caretSerial_ = 0;     // odd while the caret is being put on screen
    bool findWanted_ = false; // a search asked for meanwhile
};

} // namespace browser
