// Soak run: random commands (menu items, Home, Back, Forward, links of the
// page) on the reader's main window over the sample course, each waited for,
// with a bare web view opening the same pages beside it (natively, from
// their files). Prints the
// memory of both views' page processes at the start, every 1,000 commands
// and at the end. Fails on a crash of either, an error box or a command
// whose page never came.
//
//   soak [--commands N] [--seed S] [--course DIR]
#include "benchsupport.h"

#include "app/pagecatalogue.h"
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "browser/view/browserengine.h"
#include "browser/reading/twebbrowser.h"
#include "windowing/application.h"

#include "support/linkedbrowser.h"
#include "support/boxcloser.h"
#include "support/loaduntil.h"
#include "support/splashdismisser.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>
#include <functional>

namespace {

// The one limit for a script's answer, the introduction and each page load. Past it a load counts
// as a failure, while a script that gave no answer counts as a page without links.
constexpr int kTimeoutMs = 30000;

struct Options {
    int commands = 10000;
    quint32 seed = 1;
    QString course = QStringLiteral(TEXTBOOK_COURSE_DIR);
};

Options ParseOptions(const QStringList &args)
{
    Options options;
    // Stops one short of the end because a flag needs a value after it: a flag standing last is
    // ignored, as are unknown words. With "--commands 500 --seed 7", i = 1 takes args[2] and i = 3
    // takes args[4]. A number that does not parse becomes 0, so "--commands abc" runs no commands.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--commands")
            options.commands = args[++i].toInt();
        else if (args[i] == "--seed")
            options.seed = args[++i].toUInt();
        else if (args[i] == "--course")
            options.course = args[++i];
    }
    return options;
}

// runJavaScript hands its result to a callback later, through the event loop, so a nested loop
// turns it into a plain call. ApplicationWorld keeps the script's variables apart from the page's
// own while both see the same document.
QVariant Evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    QEventLoop loop;
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
        result = v;
        loop.quit();
    });
    loop.exec();
    return result;
}

// Links of the page to other pages of the course, brought into view: their
// file names and where to click them.
struct Link {
    QString fileName;
    QPoint at;
};

std::optional<Link> PickLink(QWebEngineView *view, QRandomGenerator &random)
{
    // Drawn before the page is asked, so a page without links uses up as many draws as one with
    // them, and a seed keeps giving the same sequence of commands. The script reduces it to the
    // number of links: 437 with 12 links picks index 5.
    const int pick = int(random.bounded(1000));
    // Only links to .mht files that have a box on the page are candidates. The position is read
    // after scrolling, since it is relative to the visible area. The first rectangle is used
    // because a wrapped link has one for each line, and the click goes at most 10 pixels in: left
    // 40 and width 120 give x = 50, width 12 gives 46.
    const QString script = QStringLiteral(R"JS(
(function () {
  var links = Array.from(document.querySelectorAll('a[href]')).filter(function (a) {
    return /\.mht$/i.test(decodeURIComponent(a.pathname)) && a.getClientRects().length > 0;
  });
  if (!links.length) return '{}';
  var a = links[%1 % links.length];
  a.scrollIntoView({block: 'center'});
  var r = a.getClientRects()[0];
  var path = decodeURIComponent(a.pathname);
  return JSON.stringify({name: path.substring(path.lastIndexOf('/') + 1),
                         x: r.left + Math.min(r.width / 2, 10), y: r.top + r.height / 2});
})()
)JS");
    const QByteArray answer = Evaluate(view, script.arg(pick)).toString().toUtf8();
    const QVariantMap found = QJsonDocument::fromJson(answer).toVariant().toMap();
    // Both "{}" and an answer that is no JSON, such as the empty text after a timeout, end up as
    // an empty map here.
    if (found.isEmpty())
        return std::nullopt;
    return Link{found["name"].toString(), QPoint(found["x"].toInt(), found["y"].toInt())};
}

// The bare view's pages cannot show their pictures natively; their console
// complaints about it are no news.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

// One printed line of memory figures, in the unit ProcessMemory returns; Megabytes converts them
// only for printing. Run compares the first row with the last.
struct Row {
    int commands;
    qint64 ours, bare, process;
};

class Soak {
public:
    explicit Soak(const Options &options) : options_(options), random_(options.seed)
    {
        ours_ = ReaderOf(Form1->WebBrowser1)->View();
        bareProfile_ = new QWebEngineProfile(&bareWindow_); // off the record, as ours
        bare_ = new QWebEngineView(&bareWindow_);
        bare_->setPage(new QuietPage(bareProfile_, bare_));
        // The same size as the reader's browser control, so that both views lay the pages out
        // alike and their memory can be compared.
        bare_->resize(Form1->WebBrowser1->size());
        bareWindow_.resize(Form1->WebBrowser1->size());
        bareWindow_.show();
        for (QWebEngineView *view : {ours_, bare_})
            QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, [this, view](auto status, int) {
                // A page process that ends normally is no failure. Any other status is noted, and
                // Run's loop then starts no further command.
                if (status != QWebEnginePage::NormalTerminationStatus)
                    failures_ << (view == ours_ ? "the reader's page process ended"
                                                : "the bare view's page process ended");
            });
    }
    ~Soak()
    {
        // The page belongs to bare_ and uses bareProfile_, and a profile must outlive its pages.
        // Left to bareWindow_, the children would go in the order they were made, the profile
        // first.
        delete bare_;
        delete bareProfile_;
    }

    int Run()
    {
        // The introduction, shown after the title window, in both views.
        if (!LoadUntil(
                bare_, [&] { bare_->load(FileUrl(app::kIntroductionPage)); }, [] { return true; }, kTimeoutMs))
            failures_ << "the bare view did not show the introduction";
        // The first command only after the introduction has come: the engine
        // reports one end for loads of one site that overlap.
        if (!WaitUntil([this] { return !ours_->url().isEmpty() && !ours_->page()->isLoading(); }, kTimeoutMs))
            failures_ << "the reader did not show the introduction";
        std::printf("soak: %d commands, seed %u, course %s\n", options_.commands, options_.seed,
                    qPrintable(options_.course));
        std::printf("%10s %18s %18s %18s\n", "commands", "reader page MB", "bare view page MB", "process MB");
        // The row that growth is measured from, taken once both views have had the introduction.
        Print(0);
        QElapsedTimer clock;
        clock.start();
        // The first failure ends the run; one noted before the loop means no command is given at
        // all, and the result is 1.
        for (int n = 1; n <= options_.commands && failures_.isEmpty(); ++n) {
            Step();
            if (!boxes_.texts.isEmpty())
                failures_ << "error box: " + boxes_.texts.join("; ");
            // 2500 commands give rows at 0, 1000, 2000 and 2500. A run that fails at 1500 has its
            // last row at 1000.
            if (n % 1000 == 0 || n == options_.commands)
                Print(n);
        }
        std::printf("soak: %lld s, %d menu items, %d Home, %d Back, %d Forward, %d links\n", clock.elapsed() / 1000,
                    counts_[0], counts_[1], counts_[2], counts_[3], counts_[4]);
        if (rows_.size() > 1) {
            const Row &first = rows_.front(), &last = rows_.back();
            std::printf("soak: page process growth: reader %+.1f MB, bare view %+.1f MB\n",
                        Megabytes(last.ours - first.ours), Megabytes(last.bare - first.bare));
        }
        for (const QString &failure : failures_)
            std::printf("soak: FAIL: %s\n", qPrintable(failure));
        if (failures_.isEmpty())
            std::printf("soak: no crash, no error box\n");
        return failures_.isEmpty() ? 0 : 1;
    }

private:
    QUrl FileUrl(int page) const { return QUrl::fromLocalFile(app::PagePath(page)); }
    // Made absolute so that a relative path, resolved against the course directory set in main,
    // gives the same token as the full path.
    QString TokenOf(const QString &path) const
    {
        return browser::ArchiveRegistry::TokenFor(QFileInfo(path).absoluteFilePath());
    }

    void Print(int commands)
    {
        // The process ids are asked for on each row, because the engine may give a view another
        // page process when it navigates.
        const Row row{commands, ProcessMemory(ours_->page()->renderProcessPid(), "VmRSS"),
                      ProcessMemory(bare_->page()->renderProcessPid(), "VmRSS"), ProcessMemory(0, "VmRSS")};
        rows_.push_back(row);
        std::printf("%10d %18.1f %18.1f %18.1f\n", row.commands, Megabytes(row.ours), Megabytes(row.bare),
                    Megabytes(row.process));
        // Rows show up during a long run even when the output goes to a pipe or file, and are kept
        // if the program dies.
        std::fflush(stdout);
    }

    // The reader to a page by `command`, until `arrived`; then the bare view
    // to the same page. False when either never got there.
    bool Run(const std::function<void()> &command, const std::function<bool()> &arrived)
    {
        if (!LoadUntil(ours_, command, arrived, kTimeoutMs))
            return false;
        // The bare view follows the address the reader really reached. Back and Forward need this,
        // as Step does not know their page beforehand.
        const QString path = browser::BrowserEngine::Instance().Server().Registry().PathOf(ours_->url());
        const QUrl file = QUrl::fromLocalFile(path);
        return bare_->url() == file ||
               LoadUntil(
                   bare_, [&] { bare_->load(file); }, [&] { return bare_->url() == file; }, kTimeoutMs);
    }
    bool Open(const std::function<void()> &command, const QString &path)
    {
        const QString token = TokenOf(path);
        return Run(command, [&] { return browser::PageAddress::TokenOf(ours_->url()) == token; });
    }
    bool Through(QWebEngineHistory *history, int step, const std::function<void()> &command)
    {
        // Worked out before the command, as the current index moves with it: Back from index 4
        // waits for 3. The caller must have checked that such an entry exists.
        const int index = history->currentItemIndex() + step;
        return Run(command, [=] { return history->currentItemIndex() == index; });
    }

    // Gives one random command and waits for its page. A menu item comes up in two of six draws,
    // the other four kinds in one each.
    void Step()
    {
        QWebEngineHistory *history = ours_->history();
        bool arrived = true;
        QString what;
        switch (random_.bounded(6)) {
        case 0:
        case 1: {
            const app::PageEntry &page = app::kPages[random_.bounded(int(app::kPages.size()))];
            what = QString("menu %1").arg(page.number);
            QAction *item = Form1->findChild<QAction *>(QString::fromLatin1(page.menuItem));
            ++counts_[0];
            // A menu item that is not found counts as a page that did not come.
            arrived = item && Open([item] { item->trigger(); }, app::PagePath(page.number));
            break;
        }
        case 2:
            what = "Home";
            ++counts_[1];
            arrived = Open([] { Form1->sSpeedButton2->click(); }, app::PagePath(app::kIntroductionPage));
            break;
        case 3:
            what = "Back";
            ++counts_[2];
            if (history->canGoBack())
                arrived = Through(history, -1, [] { Form1->sSpeedButton1->click(); });
            else
                Form1->sSpeedButton1->click(); // nothing before: nothing happens, and no box
            break;
        case 4:
            what = "Forward";
            ++counts_[3];
            if (history->canGoForward())
                arrived = Through(history, 1, [] { Form1->sSpeedButton3->click(); });
            else
                Form1->sSpeedButton3->click();
            break;
        default: {
            const std::optional<Link> link = PickLink(ours_, random_);
            // Neither counted nor a failure, though Run's command number moves on, so the printed
            // counts can add up to less than the number of commands.
            if (!link)
                return;
            what = "link to " + link->fileName;
            ++counts_[4];
            const QString path = QDir::currentPath() + "/Data/" + link->fileName;
            // The web view draws and takes its input in this inner widget; a click sent to the
            // view itself would not reach the page.
            QWidget *target = ours_->focusProxy();
            arrived = Open([&] { QTest::mouseClick(target, Qt::LeftButton, {}, link->at); }, path);
            break;
        }
        }
        if (!arrived)
            failures_ << what + ": the page did not come";
    }

    Options options_;
    QRandomGenerator random_;
    QWebEngineView *ours_ = nullptr;
    QWidget bareWindow_;
    QWebEngineProfile *bareProfile_ = nullptr;
    QWebEngineView *bare_ = nullptr;
    BoxCloser boxes_;
    QStringList failures_;
    std::vector<Row> rows_;
    // In the order Run prints them: menu items, Home, Back, Forward, links.
    int counts_[5] = {};
};

} // namespace

int main(int argc, char **argv)
{
    PrepareHeadlessEngine();
    app::PrepareProcess();
    UseLinkedBrowser();
    windowing::TApplication application(argc, argv);
    // Read only now because QCoreApplication::arguments() needs the application object.
    const Options options = ParseOptions(QCoreApplication::arguments());
    // The course becomes the current directory before the page is looked for; TokenOf and the link
    // paths in Step rely on it too.
    if (!QDir::setCurrent(options.course) || !QFileInfo::exists(app::PagePath(1))) {
        std::fprintf(stderr, "soak: no sample course in %s (build the target sample_course)\n",
                     qPrintable(options.course));
        return 1;
    }
    // The forms must exist before Soak, whose constructor takes the reader's view from Form1.
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    int rc;
    {
        SplashDismisser dismisser;
        Form1->show();
        windowing::TApplication::Instance()->FocusEntered(Form1); // the title window, passed as a user would
    }
    {
        // The block destroys the bare view and its profile before the end steps run, while the
        // application still exists.
        Soak soak(options);
        rc = soak.Run();
    }
    application.RunEndSteps();
    return rc;
}
