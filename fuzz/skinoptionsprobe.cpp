/*
 * Parses the text and checks that the parsed options agree with themselves, trapping on the first
 * broken rule. A refused text passes as long as its error carries a message.
 */
#include "skinoptionsprobe.h"

#include "skin/data/skinoptions.h"

void probeSkinOptions(QByteArrayView text)
{
    const auto parsed = skin::SkinOptions::Parse(text);
    if (!parsed.has_value()) {
        if (parsed.error().message.isEmpty())
            __builtin_trap();
        return;
    }
    const skin::SkinOptions &options = parsed.value();
    const QStringList sections = options.SectionNames();
    if (sections.size() != options.SectionCount())
        __builtin_trap();
    for (const QString &section : sections) {
        // The ancestry starts with the section itself; value(0) keeps an empty list from being
        // read out of range.
        if (!options.HasSection(section) || options.Ancestry(section).value(0) != section)
            __builtin_trap();
        for (QStringView key : {u"PARENTCLASS", u"IMAGERECT", u"COLOR", u"GRADIENT", u"TILE", u"LEFT", u"IMAGE"}) {
            const std::optional<QString> value = options.Value(section, key);
            if (options.OwnValue(section, key) && !value)
                __builtin_trap(); // an own value always wins
            (void)options.IntValue(section, key);
            (void)options.ColorValue(section, key);
            (void)options.BoolValue(section, key);
            (void)options.GradientValue(section, key);
            // Having no rectangle is a valid answer, but one that is returned must be at least 1
            // by 1.
            if (const std::optional<QRect> rect = options.RectValue(section, key); rect && rect->isEmpty())
                __builtin_trap();
        }
    }
}
