#pragma once

#include "page_sources.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The page as a browser saves it from C:/Users/teacher/Course/src: UTF-8 HTML as a frame,
// the style sheet by cid:, pictures by cid: or by their absolute file URL, in turn.
std::optional<QByteArray> writeBrowserArchive(const PageSources &page, QString &error);
