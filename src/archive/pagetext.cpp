/*
 * Turns a page's HTML into the plain text a reader sees. PageTextOf decodes the archive's root
 * part and hands it to HtmlToText, which works in two passes. The first walks the markup, drops
 * what does not show and decodes entities; the second tidies blanks and soft hyphens, including
 * those that were written as entities. Helpers that consume markup return a later position than
 * they were given, so the walk ends even when something is never closed.
 */
#include "archive/pagetext.h"

#include "archive/charsets.h"

#include <QHash>
#include <QSet>

namespace browser {

namespace {

// Position just past `close` at or after `from`, or the end when it never closes.
qsizetype SkipPast(const QString &text, qsizetype from, QLatin1String close)
{
    const qsizetype end = text.indexOf(close, from, Qt::CaseInsensitive);
    return end < 0 ? text.size() : end + close.size();
}

// `at` is on the "<". The name has to end there too, so "<header>" is not taken for "<head>"; text
// that stops right after the name still matches.
bool StartsElement(const QString &text, qsizetype at, QLatin1String name)
{
    if (text.mid(at + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype next = at + 1 + name.size();
    return next >= text.size() || !text.at(next).isLetterOrNumber();
}

// Elements inside a line of text: no word ends where they start or end.
bool IsInline(const QString &html, qsizetype at)
{
    // Start and end tags count alike: "</b>" is read as "b". A "<!doctype" yields an empty name,
    // which is not inline.
    qsizetype from = at + 1;
    if (from < html.size() && html.at(from) == QLatin1Char('/'))
        ++from;
    qsizetype to = from;
    while (to < html.size() && html.at(to).isLetterOrNumber())
        ++to;
    static const QSet<QString> inlineNames{
        QStringLiteral("a"),    QStringLiteral("abbr"),  QStringLiteral("b"),    QStringLiteral("big"),
        QStringLiteral("code"), QStringLiteral("em"),    QStringLiteral("font"), QStringLiteral("i"),
        QStringLiteral("kbd"),  QStringLiteral("mark"),  QStringLiteral("q"),    QStringLiteral("s"),
        QStringLiteral("samp"), QStringLiteral("small"), QStringLiteral("span"), QStringLiteral("strong"),
        QStringLiteral("sub"),  QStringLiteral("sup"),   QStringLiteral("u"),    QStringLiteral("var"),
        QStringLiteral("dfn"),  QStringLiteral("cite"),  QStringLiteral("time"),
    };
    return inlineNames.contains(html.mid(from, to - from).toLower());
}

// A null QChar stands for an unknown name; AppendEntity then leaves the text as written.
QChar NamedEntity(const QString &name)
{
    static const QHash<QString, QChar> known{
        {QStringLiteral("nbsp"), QChar(0xa0)},     {QStringLiteral("amp"), QChar('&')},
        {QStringLiteral("lt"), QChar('<')},        {QStringLiteral("gt"), QChar('>')},
        {QStringLiteral("quot"), QChar('"')},      {QStringLiteral("apos"), QChar('\'')},
        {QStringLiteral("laquo"), QChar(0xab)},    {QStringLiteral("raquo"), QChar(0xbb)},
        {QStringLiteral("mdash"), QChar(0x2014)},  {QStringLiteral("ndash"), QChar(0x2013)},
        {QStringLiteral("hellip"), QChar(0x2026)}, {QStringLiteral("copy"), QChar(0xa9)},
        {QStringLiteral("shy"), QChar(0xad)},      {QStringLiteral("middot"), QChar(0xb7)},
        {QStringLiteral("bull"), QChar(0x2022)},   {QStringLiteral("deg"), QChar(0xb0)},
        {QStringLiteral("rarr"), QChar(0x2192)},   {QStringLiteral("larr"), QChar(0x2190)},
        {QStringLiteral("numero"), QChar(0x2116)},
    };
    return known.value(name.toLower(), QChar());
}

// Appends the entity starting at `at` ('&') and returns where the text goes on.
qsizetype AppendEntity(const QString &html, qsizetype at, QString &out)
{
    const qsizetype semicolon = html.indexOf(QLatin1Char(';'), at);
    // Allows names of up to nine characters, enough for "#x10ffff", and keeps a plain "&" from
    // pairing with a distant semicolon. Only the "&" is output then; what follows is read as
    // ordinary text.
    if (semicolon < 0 || semicolon - at > 10) {
        out += QLatin1Char('&');
        return at + 1;
    }
    const QString name = html.mid(at + 1, semicolon - at - 1);
    char32_t code = 0;
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
        code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        // Zero doubles as the mark of failure, so "&#0;" stays as written, as does a number past
        // Unicode's last code point.
        if (!ok || code == 0 || code > 0x10ffff)
            code = 0;
    } else if (const QChar c = NamedEntity(name); !c.isNull()) {
        code = c.unicode();
    }
    if (code == 0) {
        out += QLatin1Char('&');
        return at + 1;
    }
    out += QString::fromUcs4(&code, 1);
    return semicolon + 1;
}

} // namespace

QString HtmlToText(const QString &html)
{
    QString raw;
    raw.reserve(html.size());
    // Text inside <head> is the title and the like, which the page does not show.
    const qsizetype bodyAt = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    for (qsizetype at = bodyAt < 0 ? 0 : bodyAt; at < html.size();) {
        const QChar c = html.at(at);
        if (c == QLatin1Char('<')) {
            // Comments, scripts and styles come before the general case, since their content may
            // hold a ">" that would end it too early.
            if (html.mid(at, 4) == QLatin1String("<!--"))
                at = SkipPast(html, at + 4, QLatin1String("-->"));
            else if (StartsElement(html, at, QLatin1String("script")))
                at = SkipPast(html, at, QLatin1String("</script>"));
            else if (StartsElement(html, at, QLatin1String("style")))
                at = SkipPast(html, at, QLatin1String("</style>"));
            else if (StartsElement(html, at, QLatin1String("head")))
                at = SkipPast(html, at, QLatin1String("</head>"));
            else {
                // "<p>one</p><p>two" has to give "one two", while "w<b>or</b>d" stays "word".
                if (!IsInline(html, at))
                    raw += QLatin1Char(' ');
                at = SkipPast(html, at, QLatin1String(">"));
            }
        } else if (c == QLatin1Char('&')) {
            at = AppendEntity(html, at, raw);
        } else {
            raw += c;
            ++at;
        }
    }
    QString text;
    text.reserve(raw.size());
    for (QChar c : raw) {
        if (c.unicode() == 0xad)
            continue; // a soft hyphen shows nothing
        // A no-break space is a blank here as well. One is added only after other text, so leading
        // blanks vanish and at most one is left at the end.
        if (c.isSpace()) {
            if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')))
                text += QLatin1Char(' ');
        } else {
            text += c;
        }
    }
    if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

ArchiveResult<QString> PageTextOf(const MhtArchive &archive)
{
    // The root is -1 until a page is chosen; the sign is tested before the cast, which would make
    // it huge.
    if (archive.root < 0 || size_t(archive.root) >= archive.parts.size())
        return Failed(ArchiveError::NoPage);
    const MhtPart &root = archive.parts[size_t(archive.root)];
    // This may read the archive's file, so stay off the user-interface thread. A file cut short
    // gives less text, not an error.
    const QByteArray page = root.data.Decoded();
    return HtmlToText(DecodeText(page, PageCharset(root.charset, page)));
}

} // namespace browser
