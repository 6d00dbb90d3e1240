#include "browser/serving/servinglog.h"

namespace browser {

// Off by default: only messages of warning level would pass, and none is sent at it.
Q_LOGGING_CATEGORY(BlockedLog, "textbook.serving.blocked", QtWarningMsg)
Q_LOGGING_CATEGORY(ServedLog, "textbook.serving.served", QtWarningMsg)

QString LoggedAddress(const QUrl &url)
{
    constexpr qsizetype kLongest = 200;
    const QString address = url.toDisplayString();
    return address.size() > kLongest ? address.left(kLongest) + QChar(0x2026) : address;
}

} // namespace browser
