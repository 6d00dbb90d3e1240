#pragma once

#include "archive/mhtarchive.h"

#include <QString>

#include "support/expected.h"

namespace browser {

// The text a reader sees in HTML: no head, scripts, style sheets or
// comments; entities decoded; runs of blanks made one blank.
QString HtmlToText(const QString &html);

// The visible text of an archive's page, decoded in the page's own charset.
ArchiveResult<QString> PageTextOf(const MhtArchive &archive);

} // namespace browser
