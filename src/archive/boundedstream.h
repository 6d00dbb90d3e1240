#pragma once

// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "archive/parsebound.h"

namespace browser {

// A memory stream over `bytes` whose reads fail once `clock` is over, so
// that a parser reading it stops where it is. Its substreams are plain
// memory streams over the same bytes.
GMimeStream *NewBoundedStream(GByteArray *bytes, const ParseClock &clock);

} // namespace browser
