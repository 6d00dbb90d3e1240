#pragma once

#include <QByteArray>
#include <QString>

namespace browser {

// The type to serve a part as. Producers label parts "application/octet-stream"
// or leave the type out, and the engine refuses a style sheet or a frame that
// is not labelled as one; such parts get the type their name or bytes show.
QByteArray ServedMimeType(const QByteArray &declared, const QString &location, const QByteArray &data);

bool IsPageType(const QByteArray &mimeType);

} // namespace browser
