#pragma once

// Uses the title window's button as soon as the window is up, so tests of the
// main window get past the start-up gate as a user would.
#include "app/tform2.h"

#include <QTest>
#include <QTimer>

class SplashDismisser : public QObject {
public:
    SplashDismisser()
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [] {
            if (Form2 && Form2->InModalDisplay() && Form2->isVisible() && Form2->ModalResult == 0) {
                const QPoint button = Form2->SpeedButton1->geometry().center();
                QTest::mousePress(Form2->clientArea, Qt::LeftButton, {}, button);
                QTest::mouseRelease(Form2->clientArea, Qt::LeftButton, {}, button);
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};
