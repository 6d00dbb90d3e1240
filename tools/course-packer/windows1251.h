#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QString>

// The text in windows-1251. A character the code page lacks becomes a numeric character
// reference (&#8594;), as programs that save HTML in a single-byte code page do.
Outcome<QByteArray> toWindows1251(const QString &text);
