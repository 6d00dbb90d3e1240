/*
 * Picks one skin source and loads it into memory, keeping the reason when a folder skin fails. The
 * folder step records origin and source in the choice before it reads, so a failure can still be
 * reported by name; the internal step then overwrites both. Packed files and internal skins take
 * the same way from bytes to package to model, while an unpacked folder joins it at the package.
 */
#include "skinchooser.h"

#include "folderlookup.h"
#include "skinfolderreader.h"
#include "skinpackagereader.h"

#include <QDir>

namespace skin {
namespace {

Result<SkinModel> ModelFrom(const Result<SkinPackage> &package)
{
    if (!package)
        return Failed(package.error().message);
    return SkinModel::FromPackage(package.value());
}

Result<SkinModel> ReadPackedFile(const QString &path)
{
    Result<QByteArray> bytes = ReadWholeFile(path, MaxSkinSize);
    if (!bytes)
        return Failed(bytes.error().message);
    return ModelFrom(ReadSkinPackage(bytes.value()));
}

// Folder steps: nullopt when the folder offers no skin of that name at all.
std::optional<Result<SkinModel>> ReadFromFolder(const QString &skinDirectory, const QString &skinName,
                                                SkinChoice &choice)
{
    // QDir takes an empty path for the current directory, so an empty setting has to stop here or
    // that directory would be searched.
    if (skinDirectory.isEmpty() || skinName.isEmpty())
        return std::nullopt;
    const QDir dir(skinDirectory);
    const QString packed = FindFileIgnoringCase(dir, skinName + QStringLiteral(".asz"));
    // Once a packed file exists the subfolder is not tried, even when the file proves damaged; the
    // caller then goes on to the internal skins.
    if (!packed.isEmpty()) {
        choice.origin = SkinOrigin::PackedFile;
        choice.source = packed;
        return ReadPackedFile(packed);
    }
    const QString folder = FindFolderIgnoringCase(dir, skinName);
    if (!folder.isEmpty() && !FindFileIgnoringCase(QDir(folder), QStringLiteral("Options.dat")).isEmpty()) {
        choice.origin = SkinOrigin::Folder;
        choice.source = folder;
        return ModelFrom(ReadSkinFolder(folder));
    }
    return std::nullopt;
}

} // namespace

SkinChoice ChooseSkin(const QString &skinDirectory, const QString &skinName, const QList<TsStoredSkin> &internalSkins)
{
    SkinChoice choice;
    choice.skinName = skinName;

    if (std::optional<Result<SkinModel>> fromFolder = ReadFromFolder(skinDirectory, skinName, choice)) {
        if (*fromFolder) {
            choice.model = std::make_shared<const SkinModel>(std::move(*fromFolder).value());
            return choice;
        }
        choice.passedOver.append(choice.source + QStringLiteral(": ") + fromFolder->error().message);
    }

    if (internalSkins.isEmpty()) {
        choice.origin = SkinOrigin::None;
        choice.source.clear();
        return choice;
    }
    // The first skin stands as the default until an exact, case-sensitive match replaces it; the
    // list is known not to be empty here.
    const TsStoredSkin *stored = &internalSkins.first();
    for (const TsStoredSkin &candidate : internalSkins) {
        if (candidate.Name == skinName) {
            stored = &candidate;
            break;
        }
    }
    choice.skinName = stored->Name;
    choice.origin = SkinOrigin::Internal;
    choice.source = stored->Name;
    Result<SkinModel> model = ModelFrom(ReadSkinPackage(stored->Data));
    if (model) {
        choice.model = std::make_shared<const SkinModel>(std::move(model).value());
    } else {
        choice.origin = SkinOrigin::None;
        choice.passedOver.append(QStringLiteral("internal skin ") + stored->Name + QStringLiteral(": ") +
                                 model.error().message);
    }
    return choice;
}

} // namespace skin
