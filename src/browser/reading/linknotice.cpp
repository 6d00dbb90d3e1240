/*
 * Shows a short-lived notice with the address of a link, laid over the bottom left corner of
 * another widget. ShowFor sets the text, places the label and starts the single-shot timer that
 * hides it.
 */
#include "browser/reading/linknotice.h"

#include <QTimer>
#include <QUrl>

namespace browser {

namespace {

constexpr int kShownMs = 4000;
constexpr int kLongestAddress = 120;

} // namespace

LinkNotice::LinkNotice(QWidget *area, QWidget *parent) : QLabel(parent), area_(area)
{
    setObjectName(QStringLiteral("linkNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setMargin(6);
    setStyleSheet(QStringLiteral("background: #ffffe1; color: black; border: 1px solid #a0a0a0;"));
    hide_ = new QTimer(this);
    hide_->setSingleShot(true);
    hide_->setInterval(kShownMs);
    connect(hide_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void LinkNotice::ShowFor(const QUrl &url)
{
    QString address = url.toDisplayString();
    if (address.size() > kLongestAddress)
        address = address.left(kLongestAddress) + QChar(0x2026);
    setText(QStringLiteral("Ссылка ведёт за пределы учебника: %1").arg(address));
    const QRect area = area_->geometry();
    const QSize size = sizeHint().boundedTo(area.size());
    // QRect::bottom() is top + height - 1, hence the + 1: in an area 600 high from 0, a notice 30
    // high starts at 570. The geometry is in the parent's coordinates, which the area shares.
    setGeometry(area.left(), area.bottom() + 1 - size.height(), size.width(), size.height());
    show();
    raise();
    // Starting a running timer restarts it, so a second link gets its full time.
    hide_->start();
}

} // namespace browser
