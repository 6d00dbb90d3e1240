#pragma once

#include <QString>

class QWidget;

namespace windowing {

// Text of the error box: a full stop is added when the message is not empty
// and its last character lies above the full stop (so "?" becomes "?.").
QString ErrorBoxText(const QString &message);

// Text of the start-up failure box.
QString StartupFailureText(const QString &kind, const QString &module, quintptr address, const QString &message);

inline const char *kStartupFailureCaption = "Application Error";

// The modal error box: error icon, one OK button.
void ShowErrorBox(const QString &caption, const QString &text);

} // namespace windowing
