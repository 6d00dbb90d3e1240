#pragma once

#include <QString>

namespace browser {

// Our own script, run in the application's world of every page (the page's
// own scripts stay off): office programs may save pictures in VML only,
// which the engine does not draw; each such picture gets a plain picture of
// the same file, size and place.
QString OfficePictureScript();

} // namespace browser
