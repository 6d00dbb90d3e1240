#pragma once

#include <QLabel>

class QTimer;
class QUrl;

namespace browser {

// A passive line at the bottom of `area` (a sibling) saying that a link
// leads out of the textbook and was not followed; it goes away by itself.
class LinkNotice : public QLabel {
    Q_OBJECT
public:
    LinkNotice(QWidget *area, QWidget *parent);

    void ShowFor(const QUrl &url);

private:
    QWidget *area_;
    QTimer *hide_;
};

} // namespace browser
