#include "archive/archivelog.h"

namespace browser {

// Off by default: only messages of warning level would pass, and none is sent at it.
Q_LOGGING_CATEGORY(ArchiveLog, "textbook.archive", QtWarningMsg)

} // namespace browser
