#include "browser/reading/findbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace browser {

namespace {

// Typing goes on for a moment before the whole course is searched again.
constexpr int kCourseDelayMs = 250;
// The longest a search in the page waits for the caret to be put on screen.
constexpr int kCaretWaitMs = 500;

enum Role { PageRole = Qt::UserRole + 1 };

// A new search in the page starts from the selection, or from the top of
// the page when there is none: the caret is put at the first text on
// screen, unless a selection (the last match, kept when the bar closed) is
// on screen already.
const char *const kCaretToShownPart = R"(
(function () {
    var selection = window.getSelection();
    if (selection.rangeCount > 0 && !selection.isCollapsed) {
        var r = selection.getRangeAt(0).getBoundingClientRect();
        if (r.bottom > 0 && r.top < window.innerHeight)
            return;
    }
    if (!document.body)
        return;
    var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    var range = document.createRange();
    for (var node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.data.trim())
            continue;
        range.selectNodeContents(node);
        var box = range.getBoundingClientRect();
        if (box.width == 0 && box.height == 0)
            continue;
        if (box.bottom <= 0)
            continue;
        var offset = 0;
        if (box.top < 0) {
            // A block of text begun above the screen: from its first line on it.
            var at = document.caretRangeFromPoint(Math.max(box.left, 0) + 1, 1);
            if (at && at.startContainer === node)
                offset = at.startOffset;
        }
        selection.collapse(node, offset);
        return;
    }
})();
)";

QToolButton *MakeToolButton(const QString &text, const QString &tip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(name);
    return button;
}

} // namespace

FindBar::FindBar(QWebEngineView *view, CourseSearch &search, QWidget *parent)
    : QWidget(parent), view_(view), search_(search)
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
    results_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    results_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows laid out taller than measured (wrapped at another width) make the
    // list grow by what is out of sight, up to its limit.
    connect(results_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int hidden) {
        if (hidden > 0 && results_->height() < MostResultsHeight())
            results_->setFixedHeight(std::min(results_->height() + hidden, MostResultsHeight()));
    });
    results_->hide();
    column->addWidget(results_);
    column->addLayout(MakeRow());

    courseDelay_ = new QTimer(this);
    courseDelay_->setSingleShot(true);
    courseDelay_->setInterval(kCourseDelayMs);
    ConnectControls();
    // Up and Down in the search field move in the list; the list takes the
    // room its rows need, up to half of the page view.
    edit_->installEventFilter(this);
    parent->installEventFilter(this);
    results_->installEventFilter(this);

    // Escape closes the bar from the page as well, and only while the bar is open.
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), parent, this, &FindBar::Close);
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    escape_->setEnabled(false);
    hide();
}

QHBoxLayout *FindBar::MakeRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *label = new QLabel(QStringLiteral("Найти:"), this);
    edit_ = new QLineEdit(this);
    edit_->setAccessibleName(QStringLiteral("Найти"));
    edit_->setClearButtonEnabled(true);
    edit_->setMinimumWidth(150); // what is typed stays in sight beside a long count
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
    close->setObjectName(QStringLiteral("closeFind"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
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
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        FindInPage(false);
        if (wholeCourse_->isChecked())
            courseDelay_->start();
    });
    // Enter opens the page chosen in the list; on that page it finds on.
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        QListWidgetItem *chosen = wholeCourse_->isChecked() ? results_->currentItem() : nullptr;
        const QVariant page = chosen ? chosen->data(PageRole) : QVariant();
        if (page.isValid() && page.toInt() != ShownPage())
            Choose(chosen);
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
            search_.Cancel();
            ClearCourseResult();
        }
        edit_->setFocus();
    });
    connect(courseDelay_, &QTimer::timeout, this, &FindBar::StartCourseSearch);
    connect(results_, &QListWidget::itemActivated, this, &FindBar::Choose);
    connect(results_, &QListWidget::itemClicked, this, &FindBar::Choose);
    connect(view_->page(), &QWebEnginePage::findTextFinished, this, &FindBar::ShowPageResult);
}

FindBar::~FindBar() { search_.Cancel(); }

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

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress && results_->isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QApplication::sendEvent(results_, event);
            return true;
        }
    }
    if (event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // The list's own height is ours to set; a new width wraps its rows anew.
        if (watched == parent() || (watched == results_ && resize->size().width() != resize->oldSize().width()))
            FitResults();
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::Open()
{
    const bool wasOpen = isVisible();
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
    if (wasOpen)
        return;
    // The previous text, or what is typed now, is found from the part of the
    // page on screen: the search waits for the caret to be put there, for a
    // moment at most (a page going away may never answer).
    findWanted_ = !edit_->text().isEmpty();
    caretSerial_ += PlacingCaret() ? 2 : 1; // odd: placing
    const int placing = caretSerial_;
    const auto placed = [self = QPointer<FindBar>(this), placing] {
        if (!self || placing != self->caretSerial_)
            return;
        ++self->caretSerial_;
        if (std::exchange(self->findWanted_, false) && self->isVisible())
            self->FindInPage(false);
    };
    view_->page()->runJavaScript(QString::fromLatin1(kCaretToShownPart), QWebEngineScript::ApplicationWorld,
                                 [placed](const QVariant &) { placed(); });
    QTimer::singleShot(kCaretWaitMs, this, placed);
}

void FindBar::Close()
{
    // The page takes the focus before the bar goes: a hidden field would
    // pass it on as Tab does, and the page would then put its first link in
    // focus and scroll back to it.
    view_->setFocus(Qt::OtherFocusReason);
    view_->page()->findText(QString()); // takes the highlight away
    hide();
}

void FindBar::FindNext()
{
    if (!isVisible())
        show();
    if (OpenNextPageWithMatches())
        return;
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
    // What was counted was another page's.
    count_->clear();
    pageMatches_ = -1;
    if (isVisible() && !edit_->text().isEmpty())
        FindInPage(false);
}

bool FindBar::PlacingCaret() const { return caretSerial_ % 2 == 1; }

void FindBar::FindInPage(bool backward)
{
    if (PlacingCaret()) {
        findWanted_ = true;
        return;
    }
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (caseSensitive_->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    const QString text = edit_->text();
    if (text.isEmpty())
        count_->clear();
    pageMatches_ = -1; // until the engine tells
    view_->page()->findText(text, flags);
}

void FindBar::ShowPageResult(const QWebEngineFindTextResult &result)
{
    pageMatches_ = edit_->text().isEmpty() ? -1 : result.numberOfMatches();
    activeMatch_ = result.activeMatch();
    ShowCount();
}

void FindBar::ShowCount()
{
    count_->setToolTip(QString());
    if (edit_->text().isEmpty() || pageMatches_ < 0) {
        count_->clear();
        return;
    }
    if (pageMatches_ > 0) {
        count_->setText(QStringLiteral("%1 из %2").arg(activeMatch_).arg(pageMatches_));
        return;
    }
    const int shown = ShownPage();
    const bool elsewhere =
        std::any_of(pagesWithMatches_.begin(), pagesWithMatches_.end(), [shown](int page) { return page != shown; });
    count_->setText(elsewhere ? QStringLiteral("только на других") : QStringLiteral("не найдено"));
    count_->setToolTip(elsewhere ? QStringLiteral("На этой странице не найдено; страницы, где найдено, — в списке "
                                                  "выше. F3 открывает следующую из них.")
                                 : QString());
}

void FindBar::StartCourseSearch()
{
    const QString query = edit_->text();
    if (query.trimmed().isEmpty() || !coursePages_) {
        search_.Cancel();
        ClearCourseResult();
        return;
    }
    const QList<CoursePage> pages = coursePages_();
    search_.Start(pages, query, caseSensitive_->isChecked(), this,
                  [this, pages](const CourseSearchResult &result) { ShowCourseResult(result, pages); });
}

void FindBar::ClearCourseResult()
{
    results_->clear();
    results_->hide();
    resultPages_.clear();
    pagesWithMatches_.clear();
    ShowCount();
}

void FindBar::ShowCourseResult(const CourseSearchResult &result, const QList<CoursePage> &pages)
{
    results_->clear();
    resultPages_ = pages;
    pagesWithMatches_.clear();
    for (const PageMatches &m : result.found)
        pagesWithMatches_ << m.page;
    for (const PageMatches &m : result.found) {
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 — совпадений: %2\n%3").arg(pages[m.page].caption).arg(m.count).arg(m.snippet), results_);
        item->setData(PageRole, m.page);
    }
    if (result.found.isEmpty()) {
        auto *item = new QListWidgetItem(QStringLiteral("Ни на одной странице учебника этого нет."), results_);
        item->setFlags(Qt::NoItemFlags);
    }
    for (const QString &skipped : result.unreadable) {
        auto *item = new QListWidgetItem(QStringLiteral("Не просмотрена: %1").arg(skipped), results_);
        item->setFlags(Qt::NoItemFlags);
    }
    if (!result.found.isEmpty())
        results_->setCurrentRow(0);
    results_->show();
    FitResults();
    ShowCount();
}

void FindBar::FitResults()
{
    if (!results_->isVisible())
        return;
    // Rows wrap to the list's width: measured as laid out at that width.
    layout()->activate();
    results_->doItemsLayout();
    int rows = 0;
    for (int row = 0; row < results_->count(); ++row)
        rows += results_->visualItemRect(results_->item(row)).height();
    results_->setFixedHeight(std::min(rows + 2 * results_->frameWidth(), MostResultsHeight()));
}

int FindBar::MostResultsHeight() const { return std::max(parentWidget()->height() / 2, 0); }

int FindBar::ShownPage() const
{
    if (!shownPath_)
        return -1;
    const QString shown = shownPath_();
    if (shown.isEmpty())
        return -1;
    for (int i = 0; i < resultPages_.size(); ++i)
        if (QFileInfo(resultPages_[i].path).absoluteFilePath() == shown)
            return i;
    return -1;
}

bool FindBar::OpenNextPageWithMatches()
{
    // Only past the last match here, and only once this page was searched
    // for the text the listed results are for.
    if (!wholeCourse_->isChecked() || pagesWithMatches_.isEmpty() || pageMatches_ < 0 ||
        (pageMatches_ > 0 && activeMatch_ < pageMatches_))
        return false;
    const int shown = ShownPage();
    const auto later =
        std::find_if(pagesWithMatches_.begin(), pagesWithMatches_.end(), [shown](int page) { return page > shown; });
    const int next = later != pagesWithMatches_.end() ? *later : pagesWithMatches_.first();
    if (next == shown)
        return false; // this page alone holds it: round again within it
    const int row = int(pagesWithMatches_.indexOf(next));
    results_->setCurrentRow(row);
    emit PageChosen(next);
    return true;
}

void FindBar::Choose(QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const QVariant page = item->data(PageRole);
    if (page.isValid())
        emit PageChosen(page.toInt());
}

} // namespace browser
