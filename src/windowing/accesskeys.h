#pragma once

class QWidget;
class QString;

namespace windowing {

// Gives each item of a menu level the first ASCII letter or digit of its
// caption not yet taken on that level, as an access key; captions without
// such a character get none. Works on a QMenuBar or QMenu and its submenus.
void AssignAccessKeys(QWidget *menu);

// The access-key character of a caption ('\0' when it has none).
char AccessKeyOf(const QString &text);

} // namespace windowing
