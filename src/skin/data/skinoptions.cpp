#include "skinoptions.h"

#include <QSet>

namespace skin {
namespace {

const QString ParentKey = QStringLiteral("PARENTCLASS");

QString capitals(QStringView text) { return text.toString().toUpper(); }

} // namespace

Result<SkinOptions> SkinOptions::parse(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (text.contains('\0'))
        return Failure(QStringLiteral("options text holds a NUL byte"));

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
            if (!line.endsWith(u']') || line.size() < 3)
                return Failure(QStringLiteral("line %1: a section header must read [NAME]").arg(lineNumber));
            const QStringView name = line.sliced(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                return Failure(QStringLiteral("line %1: empty section name").arg(lineNumber));
            const QString key = capitals(name);
            auto found = options.m_index.constFind(key);
            if (found == options.m_index.cend()) {
                found = options.m_index.insert(key, options.m_sections.size());
                options.m_sections.append({name.toString(), {}});
            }
            current = &options.m_sections[*found];
            continue;
        }

        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return Failure(QStringLiteral("line %1 is neither [SECTION] nor KEY=VALUE").arg(lineNumber));
        const QStringView key = line.first(equals).trimmed();
        if (key.isEmpty())
            return Failure(QStringLiteral("line %1: empty key").arg(lineNumber));
        if (!current)
            return Failure(QStringLiteral("line %1: key before the first section").arg(lineNumber));
        const QString name = capitals(key);
        if (!current->values.contains(name))
            current->values.insert(name, line.sliced(equals + 1).trimmed().toString());
    }
    for (Section &section : options.m_sections) {
        const auto parent = section.values.constFind(ParentKey);
        if (parent != section.values.cend())
            section.parent = options.m_index.value(capitals(*parent), -1);
    }
    return options;
}

QStringList SkinOptions::sectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

const SkinOptions::Section *SkinOptions::find(QStringView section) const
{
    const auto found = m_index.constFind(capitals(section));
    return found == m_index.cend() ? nullptr : &m_sections[*found];
}

const SkinOptions::Section *SkinOptions::parentOf(const Section &section) const
{
    return section.parent < 0 ? nullptr : &m_sections[section.parent];
}

bool SkinOptions::hasSection(QStringView section) const { return find(section) != nullptr; }

std::optional<QString> SkinOptions::ownValue(QStringView section, QStringView key) const
{
    const Section *own = find(section);
    if (!own)
        return std::nullopt;
    const auto found = own->values.constFind(capitals(key));
    return found == own->values.cend() ? std::nullopt : std::optional<QString>(*found);
}

std::optional<QString> SkinOptions::value(QStringView section, QStringView key) const
{
    const QString wanted = capitals(key);
    const Section *current = find(section);
    // A chain longer than the number of sections has come round in a cycle.
    for (qsizetype steps = 0; current && steps < m_sections.size(); ++steps) {
        const auto found = current->values.constFind(wanted);
        if (found != current->values.cend())
            return *found;
        current = parentOf(*current);
    }
    return std::nullopt;
}

QStringList SkinOptions::ancestry(QStringView section) const
{
    QStringList chain;
    QSet<const Section *> seen;
    for (const Section *current = find(section); current && !seen.contains(current); current = parentOf(*current)) {
        seen.insert(current);
        chain.append(current->name);
    }
    return chain;
}

QString SkinOptions::stringValue(QStringView section, QStringView key, const QString &fallback) const
{
    return value(section, key).value_or(fallback);
}

std::optional<int> SkinOptions::intValue(QStringView section, QStringView key) const
{
    const std::optional<QString> text = value(section, key);
    return text ? parseSkinInt(*text) : std::nullopt;
}

std::optional<QColor> SkinOptions::colorValue(QStringView section, QStringView key) const
{
    const std::optional<QString> text = value(section, key);
    return text ? parseSkinColor(*text) : std::nullopt;
}

std::optional<QRect> SkinOptions::rectValue(QStringView section, QStringView key) const
{
    const std::optional<QString> text = value(section, key);
    return text ? parseSkinRect(*text) : std::nullopt;
}

std::optional<bool> SkinOptions::boolValue(QStringView section, QStringView key) const
{
    const std::optional<QString> text = value(section, key);
    return text ? parseSkinBool(*text) : std::nullopt;
}

std::optional<SkinGradient> SkinOptions::gradientValue(QStringView section, QStringView key) const
{
    const std::optional<QString> text = value(section, key);
    return text ? parseSkinGradient(*text) : std::nullopt;
}

} // namespace skin
