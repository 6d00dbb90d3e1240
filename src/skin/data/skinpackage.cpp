#include "skinpackage.h"

namespace skin {

bool SkinPackage::isOptionsName(QStringView name) { return name.compare(u"Options.dat", Qt::CaseInsensitive) == 0; }

const SkinPackageMember *SkinPackage::options() const
{
    for (const SkinPackageMember &member : m_members) {
        if (isOptionsName(member.name))
            return &member;
    }
    return nullptr;
}

const SkinPackageMember *SkinPackage::imageByCapitalName(QStringView reference) const
{
    if (reference.isEmpty())
        return nullptr;
    for (const SkinPackageMember &member : m_members) {
        if (!isOptionsName(member.name) && member.name.toUpper() == reference)
            return &member;
    }
    return nullptr;
}

} // namespace skin
