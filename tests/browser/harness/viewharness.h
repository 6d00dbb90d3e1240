#pragma once

// The browser component in a window of its own, for tests that drive the
// real engine: navigate and wait, ask the page from the application's script
// world (which runs although the page's own scripts are off), and see what
// the engine asked for and did not get.
#include "browser/view/browserengine.h"
#include "browser/reading/twebbrowser.h"
#include "support/loaduntil.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QJsonDocument>
#include <QMenuBar>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>

struct RequestLog : QObject {
    QList<QUrl> blocked; // outside the archive, refused
    QList<QUrl> missing; // inside, but no such part

    RequestLog()
    {
        auto &engine = browser::BrowserEngine::Instance();
        connect(&engine, &browser::BrowserEngine::RequestBlocked, this, [this](const QUrl &u) { blocked << u; });
        connect(&engine, &browser::BrowserEngine::PartMissing, this, [this](const QUrl &u) { missing << u; });
    }
    void Clear()
    {
        blocked.clear();
        missing.clear();
    }
};

class ViewHarness {
public:
    ViewHarness()
    {
        window_.resize(1000, 700);
        browser_ = new browser::TWebBrowser(&window_);
        browser_->SetEngine(browser::BrowserEngine::Instance());
        browser_->resize(window_.size());
        browser_->EnsureView();
        window_.show();
        QObject::connect(View()->page(), &QWebEnginePage::renderProcessTerminated,
                         [this](QWebEnginePage::RenderProcessTerminationStatus, int) { ++renderEnds_; });
    }

    QWidget &Window() { return window_; }
    browser::TWebBrowser &Browser() { return *browser_; }
    QWebEngineView *View() { return browser_->View(); }
    QWebEnginePage *Page() { return View()->page(); }
    RequestLog &Log() { return log_; }
    int RenderEnds() const { return renderEnds_; }

    // Navigates and waits until that page (or our page about it) is shown.
    bool Navigate(const QString &path, int timeoutMs = 20000)
    {
        const QString token = browser::ArchiveRegistry::TokenFor(QFileInfo(path).absoluteFilePath());
        return LoadUntil([&] { browser_->Navigate(path); },
                         [&] { return browser::PageAddress::TokenOf(View()->url()) == token; }, timeoutMs);
    }
    // Runs a command and waits for a load it began to finish with `shown` true.
    bool LoadUntil(const std::function<void()> &command, const std::function<bool()> &shown, int timeoutMs = 20000)
    {
        return ::LoadUntil(View(), command, shown, timeoutMs);
    }

    // Waits in an event loop of its own: polling with sleeps starves the
    // engine's tasks on this thread and makes answers come seconds late.
    QVariant Evaluate(const QString &script, int timeoutMs = 10000)
    {
        QVariant result;
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        Page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
            result = v;
            loop.quit();
        });
        loop.exec();
        return result;
    }
    // A script that returns JSON.stringify(...), parsed.
    QVariantMap EvaluateJson(const QString &script)
    {
        return QJsonDocument::fromJson(Evaluate(script).toString().toUtf8()).toVariant().toMap();
    }
    // Clicks the element with the id as a user would and, when the page is
    // to stay, waits until it has seen the click and a navigation the click
    // began and was refused has ended (its end comes late otherwise, into
    // the next step's wait).
    bool Click(const QString &id, bool pageStays)
    {
        const QVariantList r =
            Evaluate(QStringLiteral("(function(){var e=document.getElementById('%1');"
                                    "e.addEventListener('click',function(){"
                                    "document.documentElement.setAttribute('data-clicked','%1');},{once:true});"
                                    "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                                    "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                         .arg(id))
                .toList();
        if (r.size() != 2)
            return false;
        QTest::mouseClick(View()->focusProxy(), Qt::LeftButton, {}, QPoint(r[0].toInt(), r[1].toInt()));
        return !pageStays || QTest::qWaitFor([&] {
            return !Page()->isLoading() &&
                   Evaluate(QStringLiteral("document.documentElement.getAttribute('data-clicked')")).toString() == id;
        });
    }

    // A menu command that opens `path`, as the reader's window has one per
    // page; the course's pages are these, and one chosen from the find bar
    // is opened by its command.
    QAction *AddPageCommand(const QString &caption, const QString &path)
    {
        if (!menu_) {
            menu_ = new QMenuBar(&window_);
            menu_->setGeometry(0, 0, window_.width(), menu_->sizeHint().height());
            browser_->setGeometry(0, menu_->height(), window_.width(), window_.height() - menu_->height());
            menu_->show();
            browser_->SetCoursePages([this] { return pages_; });
            QObject::connect(browser_, &browser::TWebBrowser::CoursePageChosen, browser_, [this](int index) {
                if (index >= 0 && index < commands_.size())
                    commands_[index]->trigger();
            });
        }
        QAction *command = menu_->addAction(caption);
        QObject::connect(command, &QAction::triggered, browser_, [this, path] { browser_->Navigate(path); });
        pages_ << browser::CoursePage{caption, path};
        commands_ << command;
        return command;
    }

    QString BodyText() { return Evaluate(QStringLiteral("document.body ? document.body.innerText : ''")).toString(); }

private:
    QWidget window_;
    browser::TWebBrowser *browser_ = nullptr;
    QMenuBar *menu_ = nullptr;
    QList<browser::CoursePage> pages_;
    QList<QAction *> commands_;
    RequestLog log_;
    int renderEnds_ = 0;
};

// main() for a QtTest class that uses the engine: schemes before the
// application, the engine released before it goes.
#define BROWSER_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        browser::BrowserEngine::RegisterSchemes();                                                                     \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        QApplication app(argc, argv);                                                                                  \
        int rc;                                                                                                        \
        {                                                                                                              \
            TestClass test;                                                                                            \
            rc = QTest::qExec(&test, argc, argv);                                                                      \
        }                                                                                                              \
        browser::BrowserEngine::Release();                                                                             \
        return rc;                                                                                                     \
    }
