#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace browser {

// The type to serve a part as. Producers label parts "application/octet-stream"
// or leave the type out, and the engine refuses a style sheet or a frame that
// is not labelled as one; such parts get the type their name or bytes show.
// `start` gives the first kSniffedBytes of the part; it is asked for only
// when neither the declared type nor the name tells.
QByteArray ServedMimeType(const QByteArray &declared, const QString &location,
                          const std::function<QByteArray()> &start);

// How much of a part's start its type is told by.
inline constexpr qsizetype kSniffedBytes = 512;

bool IsPageType(const QByteArray &mimeType);

// Whether the view shows a part of this type in a page or frame of its own;
// navigating to any other type would make the engine download it.
bool IsShownInView(const QByteArray &mimeType);

} // namespace browser
