#pragma once

#include <QByteArray>
#include <QString>

namespace browser {

// The charset assumed for bytes that name none and are not UTF-8: the
// course is Russian, and its office pages are written in windows-1251.
inline constexpr const char *kFallbackCharset = "windows-1251";

bool IsUtf8(const QByteArray &bytes);

// Text of bytes: UTF-8 when they are valid UTF-8, else in `charset` (the
// fallback charset when that is empty or unknown).
QString DecodeText(const QByteArray &bytes, const QByteArray &charset);

// The charset a page's own <meta> declares in its head; empty when none.
QByteArray MetaCharset(const QByteArray &html);

// The charset to serve a page with: the declared one, else its <meta>, else
// UTF-8 when the bytes are UTF-8, else the fallback. Declaring it keeps the
// engine from guessing by the system's locale.
QByteArray PageCharset(const QByteArray &declared, const QByteArray &html);

} // namespace browser
