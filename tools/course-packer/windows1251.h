#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text in windows-1251. A character the code page lacks becomes a numeric character
// reference (&#8594;), as programs that save HTML in a single-byte code page do.
std::optional<QByteArray> toWindows1251(const QString &text, QString &error);
