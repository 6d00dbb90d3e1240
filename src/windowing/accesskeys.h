#pragma once

#include <QString>

class QAction;
class QWidget;

namespace windowing {

// Gives each item of a menu level the first ASCII letter or digit of its
// caption not yet taken on that level, as an access key; captions without
// such a character get none. Works on a QMenuBar or QMenu and its submenus.
void AssignAccessKeys(QWidget *menu);

// The caption of `action` as it was before access keys were given; for one
// never given any, its text as shown (without its own marks).
QString PlainCaption(const QAction &action);

// The access-key character of a caption ('\0' when it has none).
char AccessKeyOf(const QString &text);

} // namespace windowing
