// Qt's own dialogs speak the user's language once its translations are
// installed as the program does at start (run with LANG=ru_RU.UTF-8).
#include "windowing/qttranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>

namespace {

QStringList ButtonTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
        // The '&' that marks a keyboard mnemonic is stripped, so the result can be compared with
        // plain words such as "Отмена".
        for (const QAbstractButton *button : box->buttons())
            texts << button->text().remove(QLatin1Char('&'));
    }
    return texts;
}

} // namespace

class Translations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected captions are Russian, so the system locale is a precondition. A failure in
        // initTestCase makes Qt Test skip the cases, which keeps a wrong environment from looking
        // like a missing translation.
        QCOMPARE(QLocale::system().language(), QLocale::Russian);
        QVERIFY(windowing::InstallQtTranslations());
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("print") << "print" << QStringList{"Печать", "Отмена"};
        QTest::newRow("file") << "file" << QStringList{"Открыть", "Отмена"};
    }
    void dialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, buttons);
        QPrinter printer;
        // Declared after the printer, so the dialog is destroyed first and the pointer it was
        // given stays valid for its whole life.
        std::unique_ptr<QDialog> shown;
        if (dialog == "print")
            shown = std::make_unique<QPrintDialog>(&printer);
        else
            shown = std::make_unique<QFileDialog>(nullptr, QString(), QDir::tempPath());
        // A native file dialog has no Qt button box for ButtonTexts to search. The cast gives null
        // for the print dialog, which skips this step.
        if (auto *files = qobject_cast<QFileDialog *>(shown.get()))
            files->setOption(QFileDialog::DontUseNativeDialog);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const QStringList texts = ButtonTexts(*shown);
        // Only presence is checked: extra buttons are accepted, and a failure prints the captions
        // that were found.
        for (const QString &button : buttons)
            QVERIFY2(texts.contains(button), qPrintable(texts.join(", ")));
    }
};

QTEST_MAIN(Translations)
#include "test_translations.moc"
