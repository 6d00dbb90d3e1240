/*
 * Returns a fixed path whose leading colon makes Qt read from compiled-in resources.
 */
#include "embeddedskin.h"

QString embeddedSkinResourcePath() { return QStringLiteral(":/skins/4444.asz"); }
