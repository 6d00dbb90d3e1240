#pragma once

#include "archive/mhtarchive.h"

#include <QByteArray>
#include <QString>

namespace browser {

// The notice's closing line when the rest of the textbook is there.
QString OtherSectionsAdvice();

// A page of ours (UTF-8 HTML) that names the file and says what is wrong.
QByteArray ErrorPageHtml(const QString &path, const ArchiveError &error);
QByteArray NoticePageHtml(const QString &path, const QString &what, const QString &next = OtherSectionsAdvice());

// What the user reads about an error: one sentence, and for a missing page
// the files of a near name beside it.
QString DescribeArchiveError(const QString &path, const ArchiveError &error);
// What the user can do about it: the other sections, or where to start the
// program when there is no content folder at all.
QString WhatToDoNext(const QString &path, const ArchiveError &error);

} // namespace browser
