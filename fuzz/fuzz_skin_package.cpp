// Fuzz target: the skin package reader, and the options text of what it reads.
#include "skinoptionsprobe.h"

#include "skin/data/skinpackagereader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto package = skin::ReadSkinPackage(QByteArrayView(data, qsizetype(size)));
    if (!package.has_value()) {
        if (package.error().message.isEmpty())
            __builtin_trap(); // every refusal must say why
        return 0;
    }
    qsizetype total = 0;
    for (const skin::SkinPackageMember &member : package.value().Members())
        total += member.data.size();
    if (total > skin::MaxSkinSize)
        __builtin_trap();
    if (const skin::SkinPackageMember *options = package.value().Options())
        probeSkinOptions(options->data);
    return 0;
}
