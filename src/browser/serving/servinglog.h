#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QUrl>

namespace browser {

// Why a request of a page was refused ("textbook.serving.blocked") and what
// each request was answered with ("textbook.serving.served"); both off unless
// QT_LOGGING_RULES turns them on.
Q_DECLARE_LOGGING_CATEGORY(BlockedLog)
Q_DECLARE_LOGGING_CATEGORY(ServedLog)

// An address as a log line shows it: cut short, since a page may make one of megabytes.
QString LoggedAddress(const QUrl &url);

} // namespace browser
