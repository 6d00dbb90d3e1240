// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "browser/headerrepair.h"

#include <vector>

namespace browser {

namespace {

struct Line {
    qint64 start;
    qint64 end;      // after the line break
    QByteArray text; // without the line break
};

std::vector<Line> SplitLines(const QByteArray &bytes, qint64 from)
{
    std::vector<Line> lines;
    qint64 at = from;
    while (at < bytes.size()) {
        qint64 nl = bytes.indexOf('\n', at);
        const bool complete = nl >= 0;
        if (!complete)
            nl = bytes.size();
        QByteArray text = bytes.mid(at, nl - at);
        if (text.endsWith('\r'))
            text.chop(1);
        lines.push_back({at, complete ? nl + 1 : nl, text});
        at = nl + 1;
    }
    return lines;
}

bool IsHeaderField(const QByteArray &line)
{
    qsizetype i = 0;
    while (i < line.size() && uchar(line[i]) > 0x20 && uchar(line[i]) < 0x7f && line[i] != ':')
        ++i;
    if (i == 0)
        return false;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i < line.size() && line[i] == ':';
}

bool IsContinuation(const QByteArray &line) { return !line.isEmpty() && (line[0] == ' ' || line[0] == '\t'); }

QByteArray FieldName(const QByteArray &line) { return line.left(line.indexOf(':')).trimmed().toLower(); }

struct ContentType {
    bool multipart = false;
    QByteArray boundary;
};

ContentType ParseContentType(const QByteArray &value)
{
    ContentType result;
    GMimeContentType *type = g_mime_content_type_parse(nullptr, value.constData());
    if (!type)
        return result;
    result.multipart = g_mime_content_type_is_type(type, "multipart", "*");
    if (const char *boundary = g_mime_content_type_get_parameter(type, "boundary"))
        result.boundary = boundary;
    g_object_unref(type);
    return result;
}

// The boundary that the body's first delimiter line shows.
QByteArray SniffBoundary(const std::vector<Line> &body)
{
    for (const Line &line : body) {
        const QByteArray text = line.text.trimmed();
        if (text.startsWith("--") && text.size() > 2 && !IsContinuation(line.text))
            return text.mid(2);
    }
    return {};
}

bool StartsWithDelimiter(const QByteArray &line, const QByteArray &delimiter)
{
    return line.startsWith(delimiter) && line.mid(delimiter.size()).trimmed().isEmpty();
}

// Text in quoted-printable: an encoded "=" or a soft line break.
bool LooksQuotedPrintable(const QByteArray &text)
{
    return text.contains("=3D") || text.contains("=\r\n") || text.contains("=\n");
}

// The top header and the root part's header both cut away: the file starts
// with the page itself, and a delimiter line followed by a part header comes
// later. Both headers are written anew in front of the page.
std::optional<TopHeaderRepair> RebuildMissingHeaders(const QByteArray &prefix, const std::vector<Line> &lines,
                                                     size_t first, TopHeaderRepair repair)
{
    if (first >= lines.size() || !lines[first].text.trimmed().startsWith('<'))
        return std::nullopt;
    for (size_t i = first + 1; i + 1 < lines.size(); ++i) {
        const QByteArray &text = lines[i].text;
        if (!text.startsWith("--") || text.size() < 3 || text.contains(' ') || text.contains(':') ||
            !IsHeaderField(lines[i + 1].text))
            continue;
        const QByteArray eol = prefix.mid(lines[i].start + text.size(), lines[i].end - lines[i].start - text.size());
        const QByteArray page = prefix.mid(lines[first].start, lines[i].start - lines[first].start);
        repair.header = "MIME-Version: 1.0" + eol + "Content-Type: multipart/related; boundary=\"" + text.mid(2) +
                        "\"" + eol + eol + text + eol + "Content-Type: text/html" + eol;
        if (LooksQuotedPrintable(page))
            repair.header += "Content-Transfer-Encoding: quoted-printable" + eol;
        repair.header += eol;
        repair.bodyStart = lines[first].start;
        repair.notes << QStringLiteral("нет заголовков архива и его страницы");
        return repair;
    }
    return std::nullopt;
}

// The lines of the prefix from where the header starts: after a byte-order
// mark; `first` skips the blank lines before it.
std::vector<Line> HeaderLines(const QByteArray &prefix, size_t &first, QStringList &notes)
{
    qint64 headerStart = 0;
    if (prefix.startsWith("\xEF\xBB\xBF")) {
        headerStart = 3;
        notes << QStringLiteral("метка порядка байтов перед заголовком");
    }
    std::vector<Line> lines = SplitLines(prefix, headerStart);
    first = 0;
    while (first < lines.size() && lines[first].text.trimmed().isEmpty())
        ++first;
    if (first > 0 && first < lines.size())
        notes << QStringLiteral("пустые строки перед заголовком");
    return lines;
}

// The fields of lines [first, blank), each with its continuation lines
// joined; nothing when they are not a header.
std::optional<std::vector<QByteArray>> JoinFields(const std::vector<Line> &lines, size_t first, size_t blank,
                                                  const QByteArray &eol, QStringList &notes)
{
    size_t lastField = first;
    for (size_t i = first; i < blank; ++i)
        if (IsHeaderField(lines[i].text))
            lastField = i;
    std::vector<QByteArray> fields;
    for (size_t i = first; i < blank; ++i) {
        const QByteArray &text = lines[i].text;
        if (IsHeaderField(text)) {
            fields.push_back(text);
            continue;
        }
        if (fields.empty())
            return std::nullopt; // not a header at all
        if (!IsContinuation(text)) {
            // A fold that lost its indent: only when header fields follow,
            // else it is the body starting without a blank line.
            if (lastField < i)
                return std::nullopt;
            if (notes.size() < 8)
                notes << QStringLiteral("строка заголовка «%1» перенесена без отступа")
                             .arg(QString::fromLatin1(text.left(40)));
        }
        fields.back() += eol + (IsContinuation(text) ? text : " " + text);
    }
    return fields;
}

// A multipart type without its boundary gets the one the body shows; false
// when the body shows none either.
bool AddMissingBoundary(QByteArray &field, QByteArray value, ContentType &type, const std::vector<Line> &body,
                        QStringList &notes)
{
    type.boundary = SniffBoundary(body);
    if (type.boundary.isEmpty())
        return false;
    value = value.trimmed();
    while (value.endsWith(';'))
        value.chop(1);
    field = "Content-Type: " + value + "; boundary=\"" + type.boundary + "\"";
    notes << QStringLiteral("в заголовке не указан разделитель частей");
    return true;
}

// Junk before the first delimiter on its line: the parts start there.
qint64 FirstDelimiterStart(const std::vector<Line> &body, const QByteArray &boundary, qint64 bodyStart,
                           QStringList &notes)
{
    const QByteArray delimiter = "--" + boundary;
    for (const Line &line : body) {
        if (StartsWithDelimiter(line.text, delimiter))
            break;
        const qsizetype at = line.text.indexOf(delimiter);
        if (at > 0 && StartsWithDelimiter(line.text.mid(at), delimiter)) {
            notes << QStringLiteral("первый разделитель частей испорчен");
            return line.start + at;
        }
    }
    return bodyStart;
}

// The multipart Content-Type field repaired; where the body then starts.
qint64 RepairContentType(std::vector<QByteArray> &fields, const std::vector<Line> &body, qint64 bodyStart,
                         QStringList &notes)
{
    for (QByteArray &field : fields) {
        if (FieldName(field) != "content-type")
            continue;
        QByteArray value = field.mid(field.indexOf(':') + 1);
        value.replace('\r', ' ').replace('\n', ' ');
        ContentType type = ParseContentType(value);
        if (!type.multipart || (type.boundary.isEmpty() && !AddMissingBoundary(field, value, type, body, notes)))
            return bodyStart;
        return FirstDelimiterStart(body, type.boundary, bodyStart, notes);
    }
    return bodyStart;
}

} // namespace

std::optional<TopHeaderRepair> RepairTopHeader(const QByteArray &prefix)
{
    TopHeaderRepair repair;
    size_t first = 0;
    const std::vector<Line> lines = HeaderLines(prefix, first, repair.notes);
    if (first < lines.size() && !IsHeaderField(lines[first].text))
        return RebuildMissingHeaders(prefix, lines, first, repair);

    // The header block ends at the first empty line.
    size_t blank = first;
    while (blank < lines.size() && !lines[blank].text.isEmpty())
        ++blank;
    if (blank >= lines.size() || blank == first)
        return std::nullopt;
    const QByteArray eol = prefix.mid(lines[blank].start, lines[blank].end - lines[blank].start);
    std::optional<std::vector<QByteArray>> fields = JoinFields(lines, first, blank, eol, repair.notes);
    if (!fields)
        return std::nullopt;
    const qint64 bodyStart =
        RepairContentType(*fields, SplitLines(prefix, lines[blank].end), lines[blank].end, repair.notes);
    if (repair.notes.isEmpty())
        return std::nullopt;
    for (const QByteArray &field : *fields)
        repair.header += field + eol;
    repair.header += eol;
    repair.bodyStart = bodyStart;
    return repair;
}

} // namespace browser
