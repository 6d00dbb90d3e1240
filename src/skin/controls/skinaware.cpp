#include "skin/controls/skinaware.h"

#include "skin/data/tsskinmanager.h"
#include "skin/style/skinpainter.h"

namespace skin {

std::shared_ptr<const SkinPainter> defaultSkin()
{
    const TsSkinManager *manager = TsSkinManager::defaultManager();
    if (!manager || manager->isSwitchingOff())
        return nullptr;
    return painterFor(manager->skin());
}

} // namespace skin
