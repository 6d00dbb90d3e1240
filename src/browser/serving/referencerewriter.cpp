/*
 * Finds the references in the raw bytes of a page or style sheet, asks a map for each one's new
 * address and splices the answers into a copy. Nothing is parsed into a tree: Html walks from tag
 * to tag, Tag reads the attributes, Attribute picks those that hold addresses, and Css scans style
 * sheets, <style> elements and style attributes alike. Each scan only moves forward, because Edits
 * takes its replacements in ascending order and the map may depend on the order of the questions.
 * Offsets always refer to the untouched input, not to the copy.
 */
#include "browser/serving/referencerewriter.h"

#include "archive/charsets.h"

#include <algorithm>

namespace browser {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The scanners compare single bytes with ASCII characters, which fails where a character takes two
// or four bytes. An empty or unknown charset name passes unless the text starts with one of the
// marks below.
bool AsciiCompatible(const QByteArray &charset, const QByteArray &text)
{
    const QByteArray name = charset.toLower();
    if (name.startsWith("utf-16") || name.startsWith("utf-32") || name.startsWith("ucs"))
        return false;
    // A byte-order mark of a wide encoding, whatever the charset said.
    return !(text.startsWith("\xff\xfe") || text.startsWith("\xfe\xff"));
}

// `word` must be in lower case, since only the text is lowered. A text that ends too early does
// not match.
bool StartsWithAt(const QByteArray &text, qsizetype at, const char *word)
{
    for (qsizetype i = 0; word[i]; ++i)
        if (at + i >= text.size() || Lower(text[at + i]) != word[i])
            return false;
    return true;
}

// The address as it may stand anywhere: unquoted in a style sheet, in any
// attribute quoting, in a list of pictures. Percent-encoding these bytes
// names the same part (the server decodes paths before it looks).
QByteArray SafeAddress(const QString &address)
{
    QByteArray out;
    for (const char c : address.toUtf8()) {
        // A space becomes %20 and a line feed %0A, the single hex digit padded to two. '%' is not
        // in the list, so escapes already in the address are not encoded twice.
        if (QByteArray(" ()'\"\\&<>,").contains(c) || uchar(c) < 0x20 || uchar(c) >= 0x7f)
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// Undoes the character references an attribute value may use in an address.
QByteArray DecodeEntities(const QByteArray &value)
{
    if (!value.contains('&'))
        return value;
    // The semicolon is part of each name: "&lt=1" in a query stays as it is, while "&amp;" and
    // "&AMP;" both become "&".
    static const struct {
        const char *name;
        char c;
    } kNamed[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '&') {
            out += value[i];
            continue;
        }
        bool done = false;
        for (const auto &named : kNamed)
            if (StartsWithAt(value, i + 1, named.name)) {
                out += named.c;
                // Stops on the semicolon; the loop's own step then moves past it.
                i += qsizetype(qstrlen(named.name));
                done = true;
                break;
            }
        if (!done && i + 1 < value.size() && value[i + 1] == '#') {
            const bool hex = i + 2 < value.size() && Lower(value[i + 2]) == 'x';
            // For "&#x26;" at 0 the digits start at 3 and the semicolon is at 5, so "26" is read
            // as hex and gives "&". The nine bytes searched leave room for eight digits; "&#;" has
            // none and stays as written.
            const qsizetype digits = i + (hex ? 3 : 2);
            // A character reference is short: never a search through the rest.
            const qsizetype semicolon =
                QByteArrayView(value).sliced(digits, std::min<qsizetype>(value.size() - digits, 9)).indexOf(';');
            const qsizetype end = semicolon < 0 ? -1 : digits + semicolon;
            bool ok = false;
            const uint code = end > digits ? value.mid(digits, end - digits).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code <= 0x10ffff) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
                i = end;
                done = true;
            }
        }
        if (!done)
            out += '&';
    }
    return out;
}

// Copies the input with some of its spans replaced; shares it when none is.
// The copy grows to twice the input and a megabyte at most: past that, what
// is left stays as written (a page of nothing but tiny references would
// otherwise grow many times over).
class Edits {
public:
    explicit Edits(const QByteArray &in) : in_(in), most_(2 * in.size() + (qsizetype(1) << 20)) {}
    // Calls must come in ascending order and must not overlap, since the input between the last
    // edit and `from` is copied first. With "a=x b=y", Replace(2, 3, "long") makes the copy
    // "a=long", and Result adds " b=y". An edit that is refused leaves copied_ alone, so its
    // original bytes go out with the next edit or with the rest, and a shorter edit later may
    // still fit.
    void Replace(qsizetype from, qsizetype to, const QByteArray &with)
    {
        // What the copy will hold with this edit and the rest of the input.
        if (out_.size() + (from - copied_) + with.size() + (in_.size() - to) > most_)
            return;
        out_.append(in_.constData() + copied_, from - copied_);
        out_.append(with);
        copied_ = to;
        changed_ = true;
    }
    bool Changed() const { return changed_; }
    // To be called once, after the last edit: it appends the rest to the copy without moving
    // copied_.
    QByteArray Result()
    {
        if (!changed_)
            return in_;
        out_.append(in_.constData() + copied_, in_.size() - copied_);
        return out_;
    }

private:
    const QByteArray &in_;
    const qsizetype most_;
    QByteArray out_;
    qsizetype copied_ = 0;
    bool changed_ = false;
};

// Keeps no state of its own between calls: positions are passed along and the replacements gather
// in the Edits given. The charset and the map are held by reference and must outlive it.
class Rewriter {
public:
    Rewriter(const QByteArray &charset, const ReferenceMap &map) : charset_(charset), map_(map) {}

    std::optional<QByteArray> Mapped(const QByteArray &written, ReferenceKind kind, bool entities) const
    {
        // Entities are undone before the charset is decoded and the ends are trimmed, so the map
        // sees a plain address. Empty references and "#name" are never asked about.
        const QString reference = DecodeText(entities ? DecodeEntities(written) : written, charset_).trimmed();
        if (reference.isEmpty() || reference.startsWith(QLatin1Char('#')))
            return std::nullopt;
        if (const std::optional<QString> to = map_(reference, kind))
            return SafeAddress(*to);
        return std::nullopt;
    }

    // Style-sheet text in [from, to) of `text`, its references replaced in `edits`.
    void Css(const QByteArray &text, qsizetype from, qsizetype to, Edits &edits) const
    {
        for (qsizetype i = from; i < to;) {
            const char c = text[i];
            if (c == '/' && i + 1 < to && text[i + 1] == '*') {
                // Looked for inside this style sheet only: an unclosed comment
                // in each of many <style> elements must not scan the rest each time.
                const qsizetype end = QByteArrayView(text).sliced(i + 2, to - i - 2).indexOf("*/");
                i = end < 0 ? to : i + 2 + end + 2;
            } else if (c == '"' || c == '\'') {
                i = StringEnd(text, i, to) + 1;
            } else if (c == '@' && StartsWithAt(text, i + 1, "import")) {
                i = Import(text, i + 7, to, edits);
            } else if (Lower(c) == 'u' && StartsWithAt(text, i, "url(") &&
                       (i == from || !(IsAsciiLetter(text[i - 1]) || text[i - 1] == '-' || text[i - 1] == '_'))) {
                // The test of the byte before keeps a longer name that merely ends in "url(" from
                // matching; at `from` there is none to look at.
                i = Url(text, i, to, edits);
            } else {
                ++i;
            }
        }
    }

    void Html(const QByteArray &html, Edits &edits) const
    {
        const qsizetype n = html.size();
        for (qsizetype i = 0; i < n;) {
            const qsizetype lt = html.indexOf('<', i);
            if (lt < 0)
                break;
            i = lt + 1;
            if (StartsWithAt(html, lt, "<!--")) {
                // Tags inside a comment are not rewritten, and an unclosed comment takes the rest
                // of the page.
                const qsizetype end = html.indexOf("-->", lt + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            if (i >= n)
                break;
            if (html[i] == '!' || html[i] == '?' || html[i] == '/') {
                const qsizetype end = html.indexOf('>', i);
                i = end < 0 ? n : end + 1;
                continue;
            }
            // A '<' before anything but a letter, as in "a < b", is text; the scan goes on right
            // after it.
            if (!IsAsciiLetter(html[i]))
                continue;
            i = Tag(html, i, edits);
        }
    }

private:
    // Where the string opened at `at` ends: its closing quote, or the line's end.
    static qsizetype StringEnd(const QByteArray &text, qsizetype at, qsizetype to)
    {
        const char quote = text[at];
        for (qsizetype k = at + 1; k < to; ++k) {
            if (text[k] == '\\')
                ++k;
            else if (text[k] == quote || text[k] == '\n')
                return k;
        }
        // An unclosed string ends on the last byte, so that a caller going on one past it lands
        // exactly on `to`.
        return to - 1;
    }

    static qsizetype SkipSpace(const QByteArray &text, qsizetype i, qsizetype to)
    {
        while (i < to && IsSpace(text[i]))
            ++i;
        return i;
    }

    qsizetype Import(const QByteArray &text, qsizetype i, qsizetype to, Edits &edits) const
    {
        i = SkipSpace(text, i, to);
        if (i >= to || (text[i] != '"' && text[i] != '\''))
            return i; // url(...) is handled as any other
        const qsizetype end = StringEnd(text, i, to);
        const QByteArray written = text.mid(i + 1, end - i - 1);
        if (end < to && text[end] == text[i] && !written.contains('\\'))
            if (auto mapped = Mapped(written, ReferenceKind::Resource, false))
                edits.Replace(i, end + 1, '"' + *mapped + '"');
        return end + 1;
    }

    qsizetype Url(const QByteArray &text, qsizetype at, qsizetype to, Edits &edits) const
    {
        // `at` is the 'u' of "url(". Whatever turns out malformed returns at + 4, just past the
        // parenthesis, so that Css scans the inside again instead of skipping it.
        qsizetype j = SkipSpace(text, at + 4, to);
        qsizetype valueFrom = j, valueTo = 0;
        if (j < to && (text[j] == '"' || text[j] == '\'')) {
            const qsizetype end = StringEnd(text, j, to);
            if (end >= to || text[end] != text[j])
                return at + 4;
            valueFrom = j + 1;
            valueTo = end;
            j = end + 1;
        } else {
            // Only space may stand between the value and ')': in "url(a b)" the value ends after
            // "a", the next byte is "b", and nothing is replaced.
            while (j < to && text[j] != ')' && !IsSpace(text[j]) && !QByteArray("\"'(").contains(text[j]))
                ++j;
            valueTo = j;
        }
        j = SkipSpace(text, j, to);
        if (j >= to || text[j] != ')')
            return at + 4;
        const QByteArray written = text.mid(valueFrom, valueTo - valueFrom);
        // Escapes are not undone here, so a value holding a backslash stays as written. Otherwise
        // everything from "url(" to ")" is replaced and the quotes are dropped, which works
        // because SafeAddress encodes spaces, quotes and parentheses.
        if (!written.contains('\\'))
            if (auto mapped = Mapped(written, ReferenceKind::Resource, false))
                edits.Replace(at, j + 1, "url(" + *mapped + ')');
        return j + 1;
    }

    // The tag whose name starts at `i`; where the text after it starts.
    qsizetype Tag(const QByteArray &html, qsizetype i, Edits &edits) const
    {
        const qsizetype n = html.size();
        const qsizetype nameFrom = i;
        while (i < n && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>')
            ++i;
        const QByteArray tag = html.mid(nameFrom, i - nameFrom).toLower();
        while (i < n) {
            while (i < n && (IsSpace(html[i]) || html[i] == '/'))
                ++i;
            if (i >= n)
                break;
            if (html[i] == '>') {
                ++i;
                break;
            }
            const qsizetype attrFrom = i;
            ++i; // a name may begin with any character, '=' included
            while (i < n && !IsSpace(html[i]) && html[i] != '/' && html[i] != '>' && html[i] != '=')
                ++i;
            const QByteArray attribute = html.mid(attrFrom, i - attrFrom).toLower();
            const qsizetype eq = SkipSpace(html, i, n);
            if (eq >= n || html[eq] != '=')
                continue;
            qsizetype j = SkipSpace(html, eq + 1, n);
            const qsizetype spanFrom = j;
            qsizetype valueFrom = j, valueTo = 0;
            // A quoted value runs to its matching quote, so the '>' in alt="a>b" does not end the
            // tag; an unquoted one ends at a space or '>'.
            if (j < n && (html[j] == '"' || html[j] == '\'')) {
                const qsizetype end = html.indexOf(html[j], j + 1);
                valueFrom = j + 1;
                valueTo = end < 0 ? n : end;
                j = end < 0 ? n : end + 1;
            } else {
                while (j < n && !IsSpace(html[j]) && html[j] != '>')
                    ++j;
                valueTo = j;
            }
            Attribute(html, tag, attribute, {spanFrom, j, valueFrom, valueTo}, edits);
            i = j;
        }
        // Elements whose content is text, not markup.
        for (const char *raw : {"script", "style", "textarea", "title", "xmp", "noembed", "noframes"}) {
            if (tag != raw)
                continue;
            // Without this jump a "<img" written in a script would be read as a tag. The position
            // returned is that of the "</", which Html then skips as an end tag.
            const qsizetype end = EndTag(html, tag, i);
            if (tag == "style")
                Css(html, i, end, edits);
            return end;
        }
        return i;
    }

    struct Span {
        qsizetype from, to;           // the value with its quotes
        qsizetype valueFrom, valueTo; // inside them
    };

    void Attribute(const QByteArray &html, const QByteArray &tag, const QByteArray &attribute, Span span,
                   Edits &edits) const
    {
        const QByteArray value = html.mid(span.valueFrom, span.valueTo - span.valueFrom);
        const bool reference = attribute == "src" || attribute == "background" || attribute == "poster" ||
                               attribute == "lowsrc" || attribute == "dynsrc" ||
                               (attribute == "data" && tag == "object") || (attribute == "xlink:href" && tag != "a") ||
                               (attribute == "href" &&
                                (tag == "link" || tag == "base" || tag == "image" || tag == "use" || tag == "feimage"));
        const bool link = attribute == "href" && (tag == "a" || tag == "area");
        if (reference || link) {
            const ReferenceKind kind = link            ? ReferenceKind::Link
                                       : tag == "base" ? ReferenceKind::Base
                                                       : ReferenceKind::Resource;
            // The old quotes go with the value and new ones are added, so an unquoted src=a.png
            // may be replaced too, whatever the new address holds.
            if (auto mapped = Mapped(value, kind, true))
                edits.Replace(span.from, span.to, '"' + *mapped + '"');
        } else if (attribute == "srcset") {
            if (auto mapped = SourceSet(value))
                edits.Replace(span.from, span.to, '"' + *mapped + '"');
        } else if (attribute == "style") {
            // The value gets its own Edits because Css counts its offsets from the start of the
            // value; the result goes back as one edit of the page.
            Edits inner(value);
            Css(value, 0, value.size(), inner);
            // The new addresses hold no quote: the value's own quoting still fits.
            if (inner.Changed())
                edits.Replace(span.valueFrom, span.valueTo, inner.Result());
        }
    }

    // "a.png 1x, b.png 2x": each picture's address replaced.
    std::optional<QByteArray> SourceSet(const QByteArray &value) const
    {
        // In "a.png 1x, b.png 2x" the first address is [0, 5); the descriptor is skipped up to the
        // comma at 8, and the next address starts at 10. An address runs to the next space, so
        // "a,b.png" is one address, while a comma at its end, as in "a.png, b.png 2x", closes the
        // candidate without descriptors.
        Edits edits(value);
        const qsizetype n = value.size();
        for (qsizetype i = 0; i < n;) {
            while (i < n && (IsSpace(value[i]) || value[i] == ','))
                ++i;
            const qsizetype from = i;
            while (i < n && !IsSpace(value[i]))
                ++i;
            qsizetype to = i;
            const bool listEnds = to > from && value[to - 1] == ',';
            while (to > from && value[to - 1] == ',')
                --to;
            if (to > from)
                if (auto mapped = Mapped(value.mid(from, to - from), ReferenceKind::Resource, true))
                    edits.Replace(from, to, *mapped);
            if (!listEnds) {
                // The descriptors, up to the next candidate.
                qsizetype depth = 0;
                // A comma inside parentheses belongs to the descriptor and does not start a new
                // candidate.
                while (i < n && (depth > 0 || value[i] != ',')) {
                    depth += value[i] == '(' ? 1 : value[i] == ')' ? -1 : 0;
                    ++i;
                }
            }
        }
        if (!edits.Changed())
            return std::nullopt;
        return edits.Result();
    }

    // Where the content of a raw-text element that began at `from` ends.
    static qsizetype EndTag(const QByteArray &html, const QByteArray &tag, qsizetype from)
    {
        // The byte after the name must end it, so "</styles>" does not close a <style>. `tag` has
        // to be in lower case, as Tag makes it. With no end tag the content runs to the end of the
        // page.
        for (qsizetype at = html.indexOf("</", from); at >= 0; at = html.indexOf("</", at + 2)) {
            const qsizetype after = at + 2 + tag.size();
            if (StartsWithAt(html, at + 2, tag.constData()) &&
                (after >= html.size() || IsSpace(html[after]) || html[after] == '>' || html[after] == '/'))
                return at;
        }
        return html.size();
    }

    const QByteArray &charset_;
    const ReferenceMap &map_;
};

} // namespace

QByteArray RewriteHtmlReferences(const QByteArray &html, const QByteArray &charset, const ReferenceMap &map)
{
    if (!AsciiCompatible(charset, html))
        return html;
    // Edits refers to `html` rather than copying it, and if nothing is replaced the result is
    // `html` itself.
    Edits edits(html);
    Rewriter(charset, map).Html(html, edits);
    return edits.Result();
}

QByteArray RewriteCssReferences(const QByteArray &css, const QByteArray &charset, const ReferenceMap &map)
{
    if (!AsciiCompatible(charset, css))
        return css;
    Edits edits(css);
    // The whole text is the range here; for a <style> element the same scan is confined to its
    // content.
    Rewriter(charset, map).Css(css, 0, css.size(), edits);
    return edits.Result();
}

} // namespace browser
