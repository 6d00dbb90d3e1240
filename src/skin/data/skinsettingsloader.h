#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace skin {

class TsSkinManager;

// Applies a window definition's table of skin-manager settings between
// BeginLoading() and EndLoading(), line by line in the order written (so
// InternalSkins and SkinDirectory can precede SkinName, which chooses the
// skin). The table is INI text: one "[objectName]" section naming the
// manager, then "Setting=Value" lines; ';' and '#' start comments. Values:
// text as written, or in double quotes with \n, \" and \\ escapes to keep
// blanks; true/false; sets as "[a,b]"; colours as cl names. An item of
// InternalSkins is "InternalSkins[i].Field"; its Data names the file (or
// resource) holding the package. Returns one line per problem; every other
// line still takes effect, and loading ends in any case.
QStringList LoadSkinSettings(TsSkinManager &manager, QByteArrayView table);
QStringList LoadSkinSettingsFile(TsSkinManager &manager, const QString &path);

} // namespace skin
