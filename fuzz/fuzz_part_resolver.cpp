// Fuzz target: how requests and references of a page are resolved onto the
// parts of its archive. The input is archive bytes, then optionally a NUL
// byte and requests, one per line.
#include "archiveprobe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.lastIndexOf('\0');
    if (split < 0)
        ProbeResolver(input, QByteArray());
    else
        ProbeResolver(input.left(split), input.mid(split + 1));
    return 0;
}
