#pragma once

#include <QByteArray>

namespace browser {

// Whether a page shows anything: text or a picture, frame or form outside
// its head, comments, scripts and style sheets. A page cut short in a damaged
// archive often holds its head only.
bool HasVisibleContent(const QByteArray &html, const QByteArray &charset);

} // namespace browser
