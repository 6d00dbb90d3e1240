#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace skin {

// Caps that keep a hostile package from costing more than a real skin would.
inline constexpr qsizetype MaxMemberSize = qsizetype(64) * 1024 * 1024;
inline constexpr qsizetype MaxSkinSize = qsizetype(256) * 1024 * 1024;
inline constexpr qsizetype MaxMemberNameLength = 1024;

struct SkinPackageMember {
    QString name; // 8-bit name of the package, one character per byte
    QByteArray data;

    friend bool operator==(const SkinPackageMember &, const SkinPackageMember &) = default;
};

// A skin in memory: its files, in package (or folder) order.
class SkinPackage {
public:
    SkinPackage() = default;
    explicit SkinPackage(QList<SkinPackageMember> members) : members_(std::move(members)) {}

    const QList<SkinPackageMember> &Members() const { return members_; }

    // The member "Options.dat", whatever the case of its name.
    const SkinPackageMember *Options() const;

    // An image as the options text names it: the reference is compared with
    // the member's name turned to capitals, so "MASTER.BMP" finds "Master.bmp".
    const SkinPackageMember *ImageByCapitalName(QStringView reference) const;

    static bool IsOptionsName(QStringView name);

    friend bool operator==(const SkinPackage &, const SkinPackage &) = default;

private:
    QList<SkinPackageMember> members_;
};

} // namespace skin
