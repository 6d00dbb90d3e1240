// Fuzz target: the options text parser with its inheritance and typed look-ups.
#include "skinoptionsprobe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    probeSkinOptions(QByteArrayView(data, qsizetype(size)));
    return 0;
}
