#pragma once

#include "skinmodel.h"
#include "tsstoredskin.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace skin {

enum class SkinOrigin { None, PackedFile, Folder, Internal };

struct SkinChoice {
    std::shared_ptr<const SkinModel> model; // null: no skin at all
    QString skinName;                       // SkinName once the choice is made
    SkinOrigin origin = SkinOrigin::None;
    QString source;         // the file, folder or internal name read
    QStringList passedOver; // damaged folder skins, with the reason (diagnostics only)
};

// The choice of skin, read into memory at once, nothing written:
// "<name>.asz" in the folder, else subfolder "<name>" with Options.dat, else
// the internal skin of exactly that name, else the first internal skin (whose
// name becomes the skin name). A damaged folder skin is passed over in favour
// of the internal skins; no internal skins leaves no skin.
SkinChoice ChooseSkin(const QString &skinDirectory, const QString &skinName, const QList<TsStoredSkin> &internalSkins);

} // namespace skin
