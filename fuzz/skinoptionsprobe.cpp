#include "skinoptionsprobe.h"

#include "skin/data/skinoptions.h"

void probeSkinOptions(QByteArrayView text)
{
    const auto parsed = skin::SkinOptions::parse(text);
    if (!parsed.has_value()) {
        if (parsed.error().message.isEmpty())
            __builtin_trap();
        return;
    }
    const skin::SkinOptions &options = parsed.value();
    const QStringList sections = options.sectionNames();
    if (sections.size() != options.sectionCount())
        __builtin_trap();
    for (const QString &section : sections) {
        if (!options.hasSection(section) || options.ancestry(section).value(0) != section)
            __builtin_trap();
        for (QStringView key : {u"PARENTCLASS", u"IMAGERECT", u"COLOR", u"GRADIENT", u"TILE", u"LEFT", u"IMAGE"}) {
            const std::optional<QString> value = options.value(section, key);
            if (options.ownValue(section, key) && !value)
                __builtin_trap(); // an own value always wins
            (void)options.intValue(section, key);
            (void)options.colorValue(section, key);
            (void)options.boolValue(section, key);
            (void)options.gradientValue(section, key);
            if (const std::optional<QRect> rect = options.rectValue(section, key); rect && rect->isEmpty())
                __builtin_trap();
        }
    }
}
