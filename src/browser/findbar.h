#pragma once

#include "browser/coursesearch.h"

#include <QThreadPool>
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
// written with "ё" or "е".
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEngineView *view, QWidget *parent);
    ~FindBar() override;

    // The pages the whole-course mode searches, asked for at each search.
    void SetCoursePages(std::function<QList<CoursePage>()> pages) { coursePages_ = std::move(pages); }

    void Open();
    void Close();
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

private:
    QHBoxLayout *MakeRow(); // the search field, its buttons and options
    void ConnectControls();
    void FindInPage(bool backward);
    void ShowPageResult(const QWebEngineFindTextResult &result);
    void StartCourseSearch();
    void ShowCourseResult(const CourseSearchResult &result, const QList<CoursePage> &pages);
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
    std::function<QList<CoursePage>()> coursePages_;

    int searchSerial_ = 0;
    CourseSearch search_;
    QThreadPool pool_; // pages are read here, off the user-interface thread
};

} // namespace browser
