#pragma once

// Dismisses every message box as soon as it is up and records
// "caption|text" of each, so tests can run code that shows the error box.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class BoxCloser : public QObject {
public:
    QStringList texts;

    BoxCloser()
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { CloseVisibleBoxes(); });
        timer_.start();
    }

private:
    void CloseVisibleBoxes()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible() && !box->property("seen").toBool()) {
                box->setProperty("seen", true);
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        }
    }
    QTimer timer_;
};
