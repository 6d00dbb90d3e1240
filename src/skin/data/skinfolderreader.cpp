/*
 * Loads a skin's loose files into the same package form that the packed reader produces, with the
 * same caps on member and total size. One unreadable or oversized file fails the whole folder,
 * whether or not the options refer to it.
 */
#include "skinfolderreader.h"

#include "folderlookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace skin {

Result<QByteArray> ReadWholeFile(const QString &path, qsizetype limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > limit)
        return Failed(QStringLiteral("%1 is above the limit of %2 bytes").arg(path).arg(limit));
    // Asking for one byte beyond the limit catches a file that grew after the size check or whose
    // size is not reported truthfully.
    QByteArray data = file.read(limit + 1);
    if (data.size() > limit)
        return Failed(QStringLiteral("%1 is above the limit of %2 bytes").arg(path).arg(limit));
    if (file.error() != QFileDevice::NoError)
        return Failed(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return data;
}

Result<SkinPackage> ReadSkinFolder(const QString &folder)
{
    const QDir dir(folder);
    const QString optionsPath = FindFileIgnoringCase(dir, QStringLiteral("Options.dat"));
    if (optionsPath.isEmpty())
        return Failed(QStringLiteral("%1 holds no Options.dat").arg(folder));

    // SkinPackage::Options() returns the first match, so the file found here must lead even if
    // another spelling of the name lies beside it.
    QStringList names{QFileInfo(optionsPath).fileName()};
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.absoluteFilePath() != optionsPath)
            names.append(file.fileName());
    }

    QList<SkinPackageMember> members;
    qsizetype total = 0;
    for (const QString &name : names) {
        Result<QByteArray> data = ReadWholeFile(dir.filePath(name), MaxMemberSize);
        if (!data)
            return Failed(data.error().message);
        // The sum is checked after each file, so at most one member beyond the cap is held in
        // memory.
        total += data.value().size();
        if (total > MaxSkinSize)
            return Failed(QStringLiteral("%1 holds more than %2 bytes").arg(folder).arg(MaxSkinSize));
        members.append({name, std::move(data).value()});
    }
    return SkinPackage(std::move(members));
}

} // namespace skin
