/*
 * Turns setting lines into a key and a raw view of the value, and the raw view into a typed value
 * for the manager. The small parsers give nullopt for a bad value; ManagerSetting and MenuSetting
 * wrap them into setters, which one shared table finds by key. Loader walks the lines, sends
 * InternalSkins and ThirdParty keys down their own paths and the rest through that table, and
 * gathers the problems. A refused value leaves the manager's setting as it was.
 */
#include "skinsettingsloader.h"

#include "skinfolderreader.h"
#include "skinpackage.h"
#include "tsskinmanager.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>
#include <optional>
#include <type_traits>

namespace skin {
namespace {

// Applies to the table both as bytes and as a file; a table of exactly this size is still read.
constexpr qsizetype MaxTableSize = qsizetype(1024) * 1024;
constexpr int MaxInternalSkins = 64;

// Text without an opening quote is returned untouched, backslashes included. Escapes are read only
// inside quotes, where an unknown escape or a missing closing quote makes the whole value bad.
std::optional<QString> TextValue(QStringView raw)
{
    if (!raw.startsWith(u'"'))
        return raw.toString();
    if (raw.size() < 2 || !raw.endsWith(u'"'))
        return std::nullopt;
    QString text;
    for (qsizetype i = 1; i + 1 < raw.size(); ++i) {
        QChar c = raw[i];
        if (c == u'\\') {
            // The last character is the closing quote and cannot be used up by an escape. For the
            // four characters "a\" the backslash is at i = 2, and 2 + 2 reaches the size, so the
            // text is refused.
            if (i + 2 >= raw.size())
                return std::nullopt;
            const QChar next = raw[++i];
            c = next == u'n' ? QChar(u'\n') : next;
            if (next != u'n' && next != u'"' && next != u'\\')
                return std::nullopt;
        } else if (c == u'"') {
            // A bare quote before the end would leave text after the closing quote.
            return std::nullopt;
        }
        text.append(c);
    }
    return text;
}

// Only the two words count; 1 and 0 are refused here, unlike in ParseSkinBool.
std::optional<bool> BoolValue(QStringView raw)
{
    if (raw.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (raw.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> IntValue(QStringView raw)
{
    bool ok = false;
    const int value = raw.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "[a,b]" with names from `names`; nullopt on any other name.
std::optional<int> SetValue(QStringView raw, const QHash<QString, int> &names)
{
    // The brackets are required even for one name, while "[]" is a valid empty set and gives 0.
    // With the font names, "[fsBold,fsItalic]" gives 1 | 2 = 3. Repeating a name changes nothing,
    // because the bits are combined with OR.
    if (!raw.startsWith(u'[') || !raw.endsWith(u']'))
        return std::nullopt;
    int bits = 0;
    for (QStringView name : raw.mid(1, raw.size() - 2).split(u',', Qt::SkipEmptyParts)) {
        const auto found = names.constFind(name.trimmed().toString());
        if (found == names.constEnd())
            return std::nullopt;
        bits |= *found;
    }
    return bits;
}

// clNone is a known name whose value is an invalid QColor, so callers must tell "no colour" (a
// filled optional) from "bad value" (nullopt). Names are matched with their exact case.
std::optional<QColor> ColorValue(QStringView raw)
{
    static const QHash<QString, QColor> colors{
        {QStringLiteral("clBlack"), Qt::black},
        {QStringLiteral("clWhite"), Qt::white},
        {QStringLiteral("clFuchsia"), Qt::magenta},
        {QStringLiteral("clNone"), QColor()},
    };
    const auto found = colors.constFind(raw.toString());
    return found == colors.constEnd() ? std::nullopt : std::optional<QColor>(*found);
}

// Gives a palette role and not a fixed colour, so the actual shade is left to whichever palette
// the role is looked up in.
std::optional<QPalette::ColorRole> SystemColorValue(QStringView raw)
{
    static const QHash<QString, QPalette::ColorRole> roles{
        {QStringLiteral("clWindowText"), QPalette::WindowText},
        {QStringLiteral("clWindow"), QPalette::Base},
        {QStringLiteral("clBtnFace"), QPalette::Button},
        {QStringLiteral("clBtnText"), QPalette::ButtonText},
        {QStringLiteral("clHighlight"), QPalette::Highlight},
        {QStringLiteral("clHighlightText"), QPalette::HighlightedText},
    };
    const auto found = roles.constFind(raw.toString());
    return found == roles.constEnd() ? std::nullopt : std::optional<QPalette::ColorRole>(*found);
}

// Known names come first and anything else must be a plain number, so RUSSIAN_CHARSET and 204 mean
// the same.
std::optional<int> CharsetValue(QStringView raw)
{
    static const QHash<QString, int> charsets{
        {QStringLiteral("ANSI_CHARSET"), 0},
        {QStringLiteral("DEFAULT_CHARSET"), 1},
        {QStringLiteral("SYMBOL_CHARSET"), 2},
        {QStringLiteral("RUSSIAN_CHARSET"), 204},
    };
    const auto found = charsets.constFind(raw.toString());
    return found == charsets.constEnd() ? IntValue(raw) : std::optional<int>(*found);
}

// Applies one setting to the manager; false when its value is bad.
using Setter = std::function<bool(TsSkinManager &, QStringView)>;

// A manager property read with `parse` and given to `set`.
template <class Parse, class Value>
Setter ManagerSetting(Parse parse, void (TsSkinManager::*set)(Value))
{
    // Value may be a const reference, as for the text setters, so it is stripped to the plain type
    // before the conversion. The manager is called only when the parse succeeded.
    return [parse, set](TsSkinManager &m, QStringView raw) {
        const auto value = parse(raw);
        if (value)
            (m.*set)(std::remove_cvref_t<Value>(*value));
        return value.has_value();
    };
}

// A menu-support field read with `parse`; `field` picks it out of the settings.
template <class Parse, class Field>
Setter MenuSetting(Parse parse, Field field)
{
    return [parse, field](TsSkinManager &m, QStringView raw) {
        const auto value = parse(raw);
        if (!value)
            return false;
        // MenuSupport() returns a copy, so one field is changed in it and the whole structure is
        // stored back. This keeps the fields set by earlier lines.
        TsMenuSupport support = m.MenuSupport();
        auto &target = field(support);
        // The conversion goes to the field's own type, which turns the int from FontStyleValue
        // into the Styles flags.
        target = std::remove_cvref_t<decltype(target)>(*value);
        m.SetMenuSupport(support);
        return true;
    };
}

std::optional<int> SkinningRulesValue(QStringView raw)
{
    static const QHash<QString, int> names{{QStringLiteral("srStdForms"), TsSkinManager::srStdForms},
                                           {QStringLiteral("srStdDialogs"), TsSkinManager::srStdDialogs},
                                           {QStringLiteral("srThirdParty"), TsSkinManager::srThirdParty}};
    return SetValue(raw, names);
}

std::optional<int> FontStyleValue(QStringView raw)
{
    static const QHash<QString, int> names{{QStringLiteral("fsBold"), TsFontSettings::Bold},
                                           {QStringLiteral("fsItalic"), TsFontSettings::Italic},
                                           {QStringLiteral("fsUnderline"), TsFontSettings::Underline},
                                           {QStringLiteral("fsStrikeOut"), TsFontSettings::StrikeOut}};
    return SetValue(raw, names);
}

// The keys are compared exactly, letter case included, so "active" is an unknown setting.
void AddManagerSetters(QHash<QString, Setter> &t)
{
    t.insert(QStringLiteral("Active"), ManagerSetting(BoolValue, &TsSkinManager::setActive));
    t.insert(QStringLiteral("SkinnedPopups"), ManagerSetting(BoolValue, &TsSkinManager::setSkinnedPopups));
    t.insert(QStringLiteral("HueOffset"), ManagerSetting(IntValue, &TsSkinManager::setHueOffset));
    t.insert(QStringLiteral("Saturation"), ManagerSetting(IntValue, &TsSkinManager::setSaturation));
    t.insert(QStringLiteral("SkinDirectory"), ManagerSetting(TextValue, &TsSkinManager::setSkinDirectory));
    t.insert(QStringLiteral("SkinName"), ManagerSetting(TextValue, &TsSkinManager::setSkinName));
    // The setter ignores its argument, so no value is bad here and the line is never reported.
    t.insert(QStringLiteral("SkinInfo"), [](TsSkinManager &m, QStringView raw) {
        m.setSkinInfo(raw.toString()); // read-only: stored, no effect
        return true;
    });
    t.insert(QStringLiteral("SkinningRules"), [](TsSkinManager &m, QStringView raw) {
        const std::optional<int> bits = SkinningRulesValue(raw);
        if (bits)
            m.setSkinningRules(TsSkinManager::SkinningRuleSet(*bits));
        return bits.has_value();
    });
}

// A nested field is one flat key holding its full dotted path. The accessors must return a
// reference, since MenuSetting writes through it into its copy of the settings.
void AddMenuSetters(QHash<QString, Setter> &t)
{
    t.insert(QStringLiteral("MenuSupport.IcoLineSkin"),
             MenuSetting(
                 TextValue, [](TsMenuSupport & s) -> auto & { return s.IcoLineSkin; }));
    t.insert(QStringLiteral("MenuSupport.UseExtraLine"),
             MenuSetting(
                 BoolValue, [](TsMenuSupport & s) -> auto & { return s.UseExtraLine; }));
    t.insert(QStringLiteral("MenuSupport.ExtraLineWidth"),
             MenuSetting(
                 IntValue, [](TsMenuSupport & s) -> auto & { return s.ExtraLineWidth; }));
    t.insert(QStringLiteral("MenuSupport.ExtraLineFont.Charset"),
             MenuSetting(
                 CharsetValue, [](TsMenuSupport & s) -> auto & { return s.ExtraLineFont.Charset; }));
    t.insert(QStringLiteral("MenuSupport.ExtraLineFont.Color"),
             MenuSetting(
                 SystemColorValue, [](TsMenuSupport & s) -> auto & { return s.ExtraLineFont.Color; }));
    t.insert(QStringLiteral("MenuSupport.ExtraLineFont.Height"),
             MenuSetting(
                 IntValue, [](TsMenuSupport & s) -> auto & { return s.ExtraLineFont.Height; }));
    t.insert(QStringLiteral("MenuSupport.ExtraLineFont.Name"),
             MenuSetting(
                 TextValue, [](TsMenuSupport & s) -> auto & { return s.ExtraLineFont.Name; }));
    t.insert(QStringLiteral("MenuSupport.ExtraLineFont.Style"),
             MenuSetting(
                 FontStyleValue, [](TsMenuSupport & s) -> auto & { return s.ExtraLineFont.Style; }));
}

// Lives for a single table: it holds the problems found so far and the line they belong to. The
// manager is only referred to and must outlive the run.
class Loader {
public:
    explicit Loader(TsSkinManager &manager) : manager_(manager) {}

    QStringList Run(QByteArrayView table)
    {
        // Loading begins before the size check so that a refused table also reaches EndLoading(),
        // which fills in defaults and chooses a skin if the manager is active without one.
        manager_.BeginLoading();
        if (table.size() > MaxTableSize)
            problems_ << QStringLiteral("the settings table is above %1 bytes").arg(MaxTableSize);
        else
            ReadLines(QString::fromUtf8(table));
        manager_.EndLoading();
        return problems_;
    }

private:
    void ReadLines(const QString &text)
    {
        const QStringList lines = text.split(u'\n');
        bool inSection = false;
        for (qsizetype n = 0; n < lines.size(); ++n) {
            line_ = int(n) + 1;
            // Trimming also removes the carriage return of a CRLF line, which splitting at the
            // line feed leaves behind.
            const QString line = lines[n].trimmed();
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
                continue;
            // Tested before the search for '=', so a name containing that sign is still a section.
            // A setting such as InternalSkins[0].Images=[] is not caught, because it does not
            // start with a bracket.
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                // A second section ends the reading altogether, since its settings would otherwise
                // land on the first manager.
                if (inSection) {
                    Problem(QStringLiteral("only one manager per table"));
                    return;
                }
                inSection = true;
                manager_.setObjectName(line.mid(1, line.size() - 2).trimmed());
                continue;
            }
            // The first '=' splits the line, so SkinName=a=b gives the value "a=b". An empty value
            // is passed on to its parser, but an empty key is refused here.
            const qsizetype equals = line.indexOf(u'=');
            if (!inSection || equals <= 0) {
                Problem(QStringLiteral("not a setting: %1").arg(line));
                continue;
            }
            // The value is a view into line, so whatever has to outlast this pass must be copied
            // out of it.
            Apply(line.left(equals).trimmed(), QStringView(line).mid(equals + 1).trimmed());
        }
    }

    void Problem(const QString &text) { problems_ << QStringLiteral("line %1: %2").arg(line_).arg(text); }

    void Apply(const QString &key, QStringView raw)
    {
        // Both indexed and list keys carry a variable part, so they are taken apart here before
        // the lookup by fixed key.
        static const QRegularExpression item(QStringLiteral(R"(^InternalSkins\[(\d+)\]\.(\w+)$)"));
        if (const QRegularExpressionMatch match = item.match(key); match.hasMatch()) {
            ApplyInternalSkin(match.captured(1).toInt(), match.captured(2), raw);
            return;
        }
        // The prefix is 11 characters long, dot included, so mid(11) leaves just the name of the
        // list.
        if (key.startsWith(u"ThirdParty.")) {
            const std::optional<TsThirdPartyLists::Kind> kind = TsThirdPartyLists::KindOf(QStringView(key).mid(11));
            const std::optional<QString> text = TextValue(raw);
            if (!kind)
                Problem(QStringLiteral("unknown list %1").arg(key));
            else if (!text)
                Problem(QStringLiteral("%1: bad text %2").arg(key, raw));
            else
                manager_.SetThirdPartyList(*kind, *text);
            return;
        }
        const auto setter = Setters().constFind(key);
        if (setter == Setters().constEnd()) {
            Problem(QStringLiteral("unknown setting %1").arg(key));
            return;
        }
        if (!(*setter)(manager_, raw))
            Problem(QStringLiteral("%1: bad value %2").arg(key, raw));
    }

    void ApplyInternalSkin(int index, const QString &field, QStringView raw)
    {
        // All work is done on a copy of the list, stored back only at the end. A bad value
        // therefore changes nothing, and an item appended for it vanishes too.
        QList<TsStoredSkin> skins = manager_.InternalSkins();
        // The index may name an existing item or the next free one. With two skins, 0 and 1 edit,
        // 2 appends and 3 is refused, which keeps the list free of gaps. Index 64 is always
        // refused.
        if (index < 0 || index > skins.size() || index >= MaxInternalSkins) {
            Problem(QStringLiteral("InternalSkins[%1] out of order").arg(index));
            return;
        }
        if (index == skins.size())
            skins.append(TsStoredSkin());
        TsStoredSkin &skin = skins[index];
        bool ok = true;
        if (field == u"Name") {
            // The fallback for a bad value never reaches the manager, because ok is false and the
            // copy is dropped.
            const std::optional<QString> text = TextValue(raw);
            ok = text.has_value();
            skin.Name = text.value_or(QString());
        } else if (field == u"Data") {
            // The package is read at once, so a later choice of skin works on bytes already in
            // memory. A failed read returns early to report its own message and not the general
            // one.
            Result<QByteArray> data = ReadWholeFile(raw.toString(), MaxSkinSize);
            if (!data) {
                Problem(QStringLiteral("InternalSkins[%1].Data: %2").arg(index).arg(data.error().message));
                return;
            }
            skin.Data = std::move(data).value();
        } else if (field == u"Shadow1Color") {
            // With clNone an invalid colour is stored; black only fills the copy that a bad name
            // discards.
            const std::optional<QColor> color = ColorValue(raw);
            ok = color.has_value();
            skin.Shadow1Color = color.value_or(Qt::black);
        } else if (field == u"Shadow1Offset" || field == u"Shadow1Transparency") {
            // Both number fields share this parse, and the conditional picks the member to be
            // assigned.
            const std::optional<int> number = IntValue(raw);
            ok = number.has_value();
            (field == u"Shadow1Offset" ? skin.Shadow1Offset : skin.Shadow1Transparency) = number.value_or(0);
        } else if (field == u"GeneralData" || field == u"Images" || field == u"Patterns") {
            // Nothing is kept, but a valid line still goes on to the store below and so can create
            // the item.
            ok = raw == u"[]"; // only stored, and empty in every definition we have
        } else {
            Problem(QStringLiteral("unknown field InternalSkins[%1].%2").arg(index).arg(field));
            return;
        }
        if (!ok) {
            Problem(QStringLiteral("InternalSkins[%1].%2: bad value %3").arg(index).arg(field, raw));
            return;
        }
        manager_.SetInternalSkins(skins);
    }

    // Built on the first lookup and shared by all later loads, so the setters keep no state of one
    // manager or table.
    static const QHash<QString, Setter> &Setters()
    {
        static const QHash<QString, Setter> table = [] {
            QHash<QString, Setter> t;
            AddManagerSetters(t);
            AddMenuSetters(t);
            return t;
        }();
        return table;
    }

    TsSkinManager &manager_;
    QStringList problems_;
    // Counted from 1 with blank and comment lines included, to match what an editor shows.
    int line_ = 0;
};

} // namespace

QStringList LoadSkinSettings(TsSkinManager &manager, QByteArrayView table) { return Loader(manager).Run(table); }

QStringList LoadSkinSettingsFile(TsSkinManager &manager, const QString &path)
{
    Result<QByteArray> table = ReadWholeFile(path, MaxTableSize);
    if (!table) {
        // An unreadable file still goes through an empty loading phase, so the manager ends with
        // its defaults and tries to choose a skin just as after an empty table.
        manager.BeginLoading();
        manager.EndLoading();
        return {table.error().message};
    }
    return LoadSkinSettings(manager, table.value());
}

} // namespace skin
