// Fuzz target: the archive parser, with the header repairs and the index of parts.
#include "archiveprobe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ProbeArchive(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
