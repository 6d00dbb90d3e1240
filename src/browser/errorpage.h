#pragma once

#include "browser/mhtarchive.h"

#include <QByteArray>
#include <QString>

namespace browser {

// A page of ours (UTF-8 HTML) that names the file and says what is wrong.
QByteArray ErrorPageHtml(const QString &path, const ArchiveError &error);
QByteArray NoticePageHtml(const QString &path, const QString &what);

// What the user reads about an error, in one sentence.
QString DescribeArchiveError(const QString &path, const ArchiveError &error);

} // namespace browser
