/*
 * Parses the options text into a list of sections and answers key look-ups with inheritance.
 * Section and key names are turned to capitals on both storing and searching, which is what makes
 * them ignore case. Parents are kept as positions in the section list rather than pointers, so
 * they stay right when the list grows or the object is copied. The typed getters fetch the text
 * through Value and hand it to a parser, giving nullopt for both absent and malformed values.
 */
#include "skinoptions.h"

#include <QSet>

namespace skin {
namespace {

const QString ParentKey = QStringLiteral("PARENTCLASS");

QString Capitals(QStringView text) { return text.toString().toUpper(); }

// The typed value of a key the options hold, nullopt when absent or malformed.
template <class Parse>
auto ParsedValue(const std::optional<QString> &text, Parse parse) -> decltype(parse(QStringView()))
{
    return text ? parse(*text) : std::nullopt;
}

} // namespace

Result<SkinOptions> SkinOptions::Parse(QByteArrayView text)
{
    // Left in place, a UTF-8 byte order mark would stand before the first "[" and keep that line
    // from being seen as a header.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (text.contains('\0'))
        return Failed(QStringLiteral("options text holds a NUL byte"));

    SkinOptions options;
    Section *current = nullptr;
    int lineNumber = 0;
    // 8-bit text: Latin-1 keeps every byte as one character.
    const QString all = QString::fromLatin1(text);
    for (QStringView line : QStringView(all).split(u'\n')) {
        ++lineNumber;
        line = line.trimmed(); // also drops the CR of CR LF
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;

        if (line.startsWith(u'[')) {
            // The shortest header is three characters, such as "[A]". "[ ]" passes this test too,
            // but its name trims to nothing and is refused below.
            if (!line.endsWith(u']') || line.size() < 3)
                return Failed(QStringLiteral("line %1: a section header must read [NAME]").arg(lineNumber));
            const QStringView name = line.sliced(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                return Failed(QStringLiteral("line %1: empty section name").arg(lineNumber));
            const QString key = Capitals(name);
            auto found = options.index_.constFind(key);
            if (found == options.index_.cend()) {
                // The list's size before the append is the position the new section will take, so
                // the index entry has to be made first.
                found = options.index_.insert(key, options.sections_.size());
                options.sections_.append({name.toString(), {}});
            }
            // Fetched afresh at each header because appending may move the sections and leave an
            // older pointer dangling.
            current = &options.sections_[*found];
            continue;
        }

        // The first "=" splits the line, so a value may contain more of them: "A=B=C" gives key A
        // and value "B=C".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return Failed(QStringLiteral("line %1 is neither [SECTION] nor KEY=VALUE").arg(lineNumber));
        const QStringView key = line.first(equals).trimmed();
        if (key.isEmpty())
            return Failed(QStringLiteral("line %1: empty key").arg(lineNumber));
        if (!current)
            return Failed(QStringLiteral("line %1: key before the first section").arg(lineNumber));
        const QString name = Capitals(key);
        if (!current->values.contains(name))
            current->values.insert(name, line.sliced(equals + 1).trimmed().toString());
    }
    // Resolved after all lines are read because a section may name a parent that appears further
    // down. An unknown name gives -1, which ends the chain.
    for (Section &section : options.sections_) {
        const auto parent = section.values.constFind(ParentKey);
        if (parent != section.values.cend())
            section.parent = options.index_.value(Capitals(*parent), -1);
    }
    return options;
}

QStringList SkinOptions::SectionNames() const
{
    QStringList names;
    names.reserve(sections_.size());
    for (const Section &section : sections_)
        names.append(section.name);
    return names;
}

// The pointer leads into sections_ and holds only as long as that list is not changed.
const SkinOptions::Section *SkinOptions::Find(QStringView section) const
{
    const auto found = index_.constFind(Capitals(section));
    return found == index_.cend() ? nullptr : &sections_[*found];
}

const SkinOptions::Section *SkinOptions::ParentOf(const Section &section) const
{
    return section.parent < 0 ? nullptr : &sections_[section.parent];
}

bool SkinOptions::HasSection(QStringView section) const { return Find(section) != nullptr; }

std::optional<QString> SkinOptions::OwnValue(QStringView section, QStringView key) const
{
    const Section *own = Find(section);
    if (!own)
        return std::nullopt;
    const auto found = own->values.constFind(Capitals(key));
    return found == own->values.cend() ? std::nullopt : std::optional<QString>(*found);
}

// Returns the nearest definition, and an empty value counts as one, so "KEY=" hides the parent's
// value. If A and B name each other as parent, two steps visit both and the search then stops.
std::optional<QString> SkinOptions::Value(QStringView section, QStringView key) const
{
    const QString wanted = Capitals(key);
    const Section *current = Find(section);
    // A chain longer than the number of sections has come round in a cycle.
    for (qsizetype steps = 0; current && steps < sections_.size(); ++steps) {
        const auto found = current->values.constFind(wanted);
        if (found != current->values.cend())
            return *found;
        current = ParentOf(*current);
    }
    return std::nullopt;
}

// Remembers visited sections instead of counting steps, since in a cycle a count could list a
// section twice before it ran out.
QStringList SkinOptions::Ancestry(QStringView section) const
{
    QStringList chain;
    QSet<const Section *> seen;
    for (const Section *current = Find(section); current && !seen.contains(current); current = ParentOf(*current)) {
        seen.insert(current);
        chain.append(current->name);
    }
    return chain;
}

QString SkinOptions::StringValue(QStringView section, QStringView key, const QString &fallback) const
{
    return Value(section, key).value_or(fallback);
}

// The parser sees just the nearest definition: a malformed value in the section yields nullopt
// even if a parent holds a good one. The other typed getters behave the same way.
std::optional<int> SkinOptions::IntValue(QStringView section, QStringView key) const
{
    return ParsedValue(Value(section, key), ParseSkinInt);
}

std::optional<QColor> SkinOptions::ColorValue(QStringView section, QStringView key) const
{
    return ParsedValue(Value(section, key), ParseSkinColor);
}

std::optional<QRect> SkinOptions::RectValue(QStringView section, QStringView key) const
{
    return ParsedValue(Value(section, key), ParseSkinRect);
}

std::optional<bool> SkinOptions::BoolValue(QStringView section, QStringView key) const
{
    return ParsedValue(Value(section, key), ParseSkinBool);
}

std::optional<SkinGradient> SkinOptions::GradientValue(QStringView section, QStringView key) const
{
    return ParsedValue(Value(section, key), ParseSkinGradient);
}

} // namespace skin
