#pragma once

#include "page_sources.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The page as an office program saves a "single file web page": windows-1251 HTML first,
// its files in "<stem>.files/" under a made-up file:///C:/ folder, referenced relatively.
std::optional<QByteArray> writeOfficeArchive(const PageSources &page, QString &error);
