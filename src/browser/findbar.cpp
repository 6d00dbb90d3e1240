/*
 * Builds the find bar and runs two searches from one text field. The search in the shown page goes
 * to the web engine, whose answer comes back later through findTextFinished and sets the counter.
 * The search of the whole course runs on a pool thread, and its result is posted back to the bar's
 * own thread, where the list is filled. A serial number, raised at each new course search, tells a
 * current result from an outdated one.
 */
#include "browser/findbar.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

namespace browser {

namespace {

// Typing goes on for a moment before the whole course is searched again.
constexpr int kCourseDelayMs = 250;

// Holds the index of the page behind a result item; the items that are only notices carry no such
// data.
enum Role { PageRole = Qt::UserRole + 1 };

QToolButton *MakeToolButton(const QString &text, const QString &tip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(name);
    return button;
}

} // namespace

FindBar::FindBar(QWebEngineView *view, QWidget *parent) : QWidget(parent), view_(view)
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(2);

    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("courseResults"));
    results_->setAccessibleName(QStringLiteral("Найдено в учебнике"));
    results_->setWordWrap(true);
    results_->setMaximumHeight(160);
    results_->hide();
    column->addWidget(results_);
    column->addLayout(MakeRow());

    courseDelay_ = new QTimer(this);
    courseDelay_->setSingleShot(true);
    courseDelay_->setInterval(kCourseDelayMs);
    // With one thread, course searches run one after another and never side by side.
    pool_.setMaxThreadCount(1);
    // The connections use the widgets from MakeRow, the result list and the timer, so all of them
    // must exist by now.
    ConnectControls();

    // Escape closes the bar from the page as well, and only while the bar is open.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), parent, this, &FindBar::Close);
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    escape_->setEnabled(false);
    hide();
}

// Creates the field, buttons and options as members for ConnectControls to wire up. The close
// button is connected here because no member keeps it.
QHBoxLayout *FindBar::MakeRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Найти:"), this);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(QStringLiteral("Найти"));
    edit_->setClearButtonEnabled(true);
    label->setBuddy(edit_);
    previous_ = MakeToolButton(QStringLiteral("▲"), QStringLiteral("Предыдущее (Shift+F3)"),
                               QStringLiteral("Предыдущее"), this);
    next_ = MakeToolButton(QStringLiteral("▼"), QStringLiteral("Следующее (F3)"), QStringLiteral("Следующее"), this);
    count_ = new QLabel(this);
    count_->setMinimumWidth(90);
    caseSensitive_ = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    wholeCourse_ = new QCheckBox(QStringLiteral("во всём учебнике"), this);
    auto *close =
        MakeToolButton(QStringLiteral("✕"), QStringLiteral("Закрыть (Esc)"), QStringLiteral("Закрыть поиск"), this);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from the different widget classes.
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(edit_), static_cast<QWidget *>(previous_),
                       static_cast<QWidget *>(next_), static_cast<QWidget *>(count_),
                       static_cast<QWidget *>(caseSensitive_), static_cast<QWidget *>(wholeCourse_)})
        row->addWidget(w);
    row->setStretchFactor(edit_, 1);
    row->addStretch();
    row->addWidget(close);
    return row;
}

void FindBar::ConnectControls()
{
    // The page is searched at every keystroke, the course only after a pause: each start() begins
    // the 250 ms anew.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        FindInPage(false);
        if (wholeCourse_->isChecked())
            courseDelay_->start();
    });
    // Enter opens the current course result if there is one, else it moves to the next match in
    // the page.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (wholeCourse_->isChecked() && results_->count() > 0 && results_->currentItem())
            Choose(results_->currentItem());
        else
            FindNext();
    });
    connect(next_, &QToolButton::clicked, this, &FindBar::FindNext);
    connect(previous_, &QToolButton::clicked, this, &FindBar::FindPrevious);
    connect(caseSensitive_, &QCheckBox::toggled, this, [this] {
        FindInPage(false);
        if (wholeCourse_->isChecked())
            StartCourseSearch();
    });
    connect(wholeCourse_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            StartCourseSearch();
        } else {
            // A search still running now finds its serial outdated and its result is dropped.
            ++searchSerial_;
            results_->clear();
            results_->hide();
        }
        edit_->setFocus();
    });
    connect(courseDelay_, &QTimer::timeout, this, &FindBar::StartCourseSearch);
    connect(results_, &QListWidget::itemActivated, this, &FindBar::Choose);
    connect(results_, &QListWidget::itemClicked, this, &FindBar::Choose);
    connect(view_->page(), &QWebEnginePage::findTextFinished, this, &FindBar::ShowPageResult);
}

FindBar::~FindBar()
{
    ++searchSerial_;
    // The worker uses search_ and posts to this object, so it has to finish before the members go
    // away.
    pool_.waitForDone();
}

void FindBar::showEvent(QShowEvent *event)
{
    escape_->setEnabled(true);
    QWidget::showEvent(event);
}

void FindBar::hideEvent(QHideEvent *event)
{
    escape_->setEnabled(false);
    QWidget::hideEvent(event);
}

void FindBar::Open()
{
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
    FindInPage(false);
}

// The text stays in the field, so FindNext and FindPrevious can show the bar again and go on with
// it.
void FindBar::Close()
{
    view_->page()->findText(QString()); // takes the highlight away
    hide();
    view_->setFocus(Qt::OtherFocusReason);
}

void FindBar::FindNext()
{
    if (!isVisible())
        show();
    FindInPage(false);
}

void FindBar::FindPrevious()
{
    if (!isVisible())
        show();
    FindInPage(true);
}

void FindBar::PageOpened()
{
    if (isVisible() && !edit_->text().isEmpty())
        FindInPage(false);
}

// Asking the engine for the same text again moves on to another match, which is how FindNext and
// FindPrevious step. An empty text ends the search and removes the highlight.
void FindBar::FindInPage(bool backward)
{
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (caseSensitive_->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    const QString text = edit_->text();
    if (text.isEmpty())
        count_->clear();
    view_->page()->findText(text, flags);
}

void FindBar::ShowPageResult(const QWebEngineFindTextResult &result)
{
    // The answer to an earlier text can arrive after the field was emptied; it must not fill the
    // counter again.
    if (edit_->text().isEmpty()) {
        count_->clear();
        return;
    }
    count_->setText(result.numberOfMatches() == 0
                        ? QStringLiteral("не найдено")
                        : QStringLiteral("%1 из %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
}

void FindBar::StartCourseSearch()
{
    // Raised before the checks below, so that even a blank query outdates the search before it. If
    // searches 1 and 2 are started in turn, result 1 arrives when the serial is 2 and is ignored.
    const int serial = ++searchSerial_;
    const QString query = edit_->text();
    const bool caseSensitive = caseSensitive_->isChecked();
    if (query.trimmed().isEmpty() || !coursePages_) {
        results_->clear();
        results_->hide();
        return;
    }
    // Query, option and pages are copied here because the worker must not touch widgets. The page
    // list travels on with the result, whose page numbers are indexes into this very list.
    const QList<CoursePage> pages = coursePages_();
    QPointer<FindBar> self(this);
    pool_.start([this, self, serial, pages, query, caseSensitive] {
        const CourseSearchResult result = search_.Search(pages, query, caseSensitive);
        QMetaObject::invokeMethod(
            this,
            [this, self, serial, result, pages] {
                // Runs on the bar's own thread, the only one that touches searchSerial_, so a
                // plain int is enough.
                if (self && serial == searchSerial_)
                    ShowCourseResult(result, pages);
            },
            Qt::QueuedConnection);
    });
}

void FindBar::ShowCourseResult(const CourseSearchResult &result, const QList<CoursePage> &pages)
{
    results_->clear();
    for (const PageMatches &m : result.found) {
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 — совпадений: %2\n%3").arg(pages[m.page].caption).arg(m.count).arg(m.snippet), results_);
        item->setData(PageRole, m.page);
    }
    if (result.found.isEmpty()) {
        auto *item = new QListWidgetItem(QStringLiteral("Ни на одной странице учебника этого нет."), results_);
        // Without flags the item can be neither selected nor chosen; Choose checks for that as
        // well.
        item->setFlags(Qt::NoItemFlags);
    }
    for (const QString &skipped : result.unreadable) {
        auto *item = new QListWidgetItem(QStringLiteral("Не просмотрена: %1").arg(skipped), results_);
        item->setFlags(Qt::NoItemFlags);
    }
    // Pages are added before the notices, so row 0 is a found page and Enter opens it at once.
    if (!result.found.isEmpty())
        results_->setCurrentRow(0);
    results_->show();
}

// Reports the stored page index, not the row: if pages 2 and 5 were found, choosing the second row
// emits 5.
void FindBar::Choose(QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const QVariant page = item->data(PageRole);
    if (page.isValid())
        emit PageChosen(page.toInt());
}

} // namespace browser
