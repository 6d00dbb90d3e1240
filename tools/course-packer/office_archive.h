#pragma once

#include "page_sources.h"

#include <QByteArray>
#include <QString>

// The page as an office program saves a "single file web page": windows-1251 HTML first,
// its files in "<stem>.files/" under a made-up file:///C:/ folder, referenced relatively.
Outcome<QByteArray> writeOfficeArchive(const PageSources &page);
