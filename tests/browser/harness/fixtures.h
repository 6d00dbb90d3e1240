#pragma once

// The view tests' small archives come from the tests' one archive builder.
#include "support/fixturearchive.h"
