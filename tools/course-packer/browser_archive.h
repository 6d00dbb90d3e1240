#pragma once

#include "page_sources.h"

#include <QByteArray>
#include <QString>

// The page as a browser saves it from C:/Users/teacher/Course/src: UTF-8 HTML as a frame,
// the style sheet by cid:, pictures by cid: or by their absolute file URL, in turn.
Outcome<QByteArray> writeBrowserArchive(const PageSources &page);
