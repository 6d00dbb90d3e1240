#include "browser/reading/pageprinting.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>

#include <memory>
#include <utility>

namespace browser {

namespace {

// A print under way in any view of the program: one job at a time for the
// whole run. User-interface thread only (PrintView and the engine's
// notification that a print ended both run there), so it needs no lock.
bool g_printing = false;

} // namespace

void PrintView(QWebEngineView *view, QPrinter *printer, std::function<void(bool)> done)
{
    if (g_printing) {
        done(false);
        return;
    }
    g_printing = true;
    auto finished = std::make_shared<QMetaObject::Connection>();
    auto finish = [finished, done = std::move(done)](bool ok) {
        QObject::disconnect(*finished);
        g_printing = false;
        done(ok);
    };
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // Straight from the engine: printing through a painter would make the text pictures.
        *finished = QObject::connect(view->page(), &QWebEnginePage::pdfPrintingFinished, view,
                                     [finish](const QString &, bool ok) { finish(ok); });
        view->page()->printToPdf(printer->outputFileName(), printer->pageLayout());
        return;
    }
    *finished = QObject::connect(view, &QWebEngineView::printFinished, view, finish);
    view->print(printer);
}

void PrintViewWithDialog(QWebEngineView *view, QWidget *parent)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer must live until the engine is done with it.
    PrintView(view, printer.get(), [printer](bool) {});
}

} // namespace browser
