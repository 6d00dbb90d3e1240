#pragma once

#include <QLoggingCategory>

namespace browser {

// What the archive layer did to a file it read (its repairs, a refusal and
// why), off unless QT_LOGGING_RULES turns on "textbook.archive".
Q_DECLARE_LOGGING_CATEGORY(ArchiveLog)

} // namespace browser
