#pragma once

#include <QObject>
#include <QString>

namespace skin {

// A skin-aware control: it names the skin section it is drawn with. The style
// and the engine find such controls by this type.
class SkinSectionOwner {
public:
    virtual ~SkinSectionOwner() = default;
    virtual QString SkinSection() const = 0;
};

// The skin section of a skin-aware control; null for any other widget.
inline const SkinSectionOwner *SectionOwnerOf(const QObject *widget)
{
    return dynamic_cast<const SkinSectionOwner *>(widget);
}

} // namespace skin
