#pragma once

#include <QString>

// The skin carried inside the program, as the resource ":/skins/4444.asz".
inline constexpr const char *EmbeddedSkinName = "4444";
QString embeddedSkinResourcePath();
