/*
 * Finds members of an in-memory skin by name with linear searches in which the first match wins.
 * The returned pointers lead into the package's own list, so they must not outlive it.
 */
#include "skinpackage.h"

namespace skin {

bool SkinPackage::IsOptionsName(QStringView name) { return name.compare(u"Options.dat", Qt::CaseInsensitive) == 0; }

const SkinPackageMember *SkinPackage::Options() const
{
    for (const SkinPackageMember &member : members_) {
        if (IsOptionsName(member.name))
            return &member;
    }
    return nullptr;
}

const SkinPackageMember *SkinPackage::ImageByCapitalName(QStringView reference) const
{
    if (reference.isEmpty())
        return nullptr;
    for (const SkinPackageMember &member : members_) {
        // Only the member's name is turned to capitals, so a reference containing lower-case
        // letters finds nothing.
        if (!IsOptionsName(member.name) && member.name.toUpper() == reference)
            return &member;
    }
    return nullptr;
}

} // namespace skin
