// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "archive/headerrepair.h"

#include <deque>
#include <vector>

namespace browser {

namespace {

struct Line {
    qint64 start;
    qint64 end;      // after the line break
    QByteArray text; // without the line break
};

// The lines of `bytes` from an offset, split only as far as they are looked
// at: a sound header needs a few lines of the prefix, not all of it.
class Lines {
public:
    Lines(const QByteArray &bytes, qint64 from) : bytes_(bytes), next_(from) {}

    // Line `i`; nullptr past the last. Lines stay where they are as more are split.
    const Line *At(size_t i)
    {
        while (lines_.size() <= i && next_ < bytes_.size())
            SplitNext();
        return i < lines_.size() ? &lines_[i] : nullptr;
    }

private:
    void SplitNext()
    {
        qint64 nl = bytes_.indexOf('\n', next_);
        const bool complete = nl >= 0;
        if (!complete)
            nl = bytes_.size();
        QByteArray text = bytes_.mid(next_, nl - next_);
        if (text.endsWith('\r'))
            text.chop(1);
        lines_.push_back({next_, complete ? nl + 1 : nl, text});
        next_ = nl + 1;
    }

    const QByteArray &bytes_;
    qint64 next_;
    std::deque<Line> lines_;
};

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
QByteArray SniffBoundary(Lines &body)
{
    for (size_t i = 0; const Line *line = body.At(i); ++i) {
        const QByteArray text = line->text.trimmed();
        if (text.startsWith("--") && text.size() > 2 && !IsContinuation(line->text))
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
std::optional<TopHeaderRepair> RebuildMissingHeaders(const QByteArray &prefix, Lines &lines, size_t first,
                                                     TopHeaderRepair repair)
{
    const Line *pageStart = lines.At(first);
    if (!pageStart || !pageStart->text.trimmed().startsWith('<'))
        return std::nullopt;
    for (size_t i = first + 1; lines.At(i + 1); ++i) {
        const Line &line = *lines.At(i);
        const QByteArray &text = line.text;
        if (!text.startsWith("--") || text.size() < 3 || text.contains(' ') || text.contains(':') ||
            !IsHeaderField(lines.At(i + 1)->text))
            continue;
        const QByteArray eol = prefix.mid(line.start + text.size(), line.end - line.start - text.size());
        const QByteArray page = prefix.mid(pageStart->start, line.start - pageStart->start);
        repair.header = "MIME-Version: 1.0" + eol + "Content-Type: multipart/related; boundary=\"" + text.mid(2) +
                        "\"" + eol + eol + text + eol + "Content-Type: text/html" + eol;
        if (LooksQuotedPrintable(page))
            repair.header += "Content-Transfer-Encoding: quoted-printable" + eol;
        repair.header += eol;
        repair.bodyStart = pageStart->start;
        repair.notes << QStringLiteral("нет заголовков архива и его страницы");
        return repair;
    }
    return std::nullopt;
}

// The lines of the prefix from where the header starts: after a byte-order
// mark; `first` skips the blank lines before it.
Lines HeaderLines(const QByteArray &prefix, size_t &first, QStringList &notes)
{
    qint64 headerStart = 0;
    if (prefix.startsWith("\xEF\xBB\xBF")) {
        headerStart = 3;
        notes << QStringLiteral("метка порядка байтов перед заголовком");
    }
    Lines lines(prefix, headerStart);
    first = 0;
    while (lines.At(first) && lines.At(first)->text.trimmed().isEmpty())
        ++first;
    if (first > 0 && lines.At(first))
        notes << QStringLiteral("пустые строки перед заголовком");
    return lines;
}

// The fields of lines [first, blank), each with its continuation lines
// joined; nothing when they are not a header.
std::optional<std::vector<QByteArray>> JoinFields(Lines &lines, size_t first, size_t blank, const QByteArray &eol,
                                                  QStringList &notes)
{
    size_t lastField = first;
    for (size_t i = first; i < blank; ++i)
        if (IsHeaderField(lines.At(i)->text))
            lastField = i;
    std::vector<QByteArray> fields;
    for (size_t i = first; i < blank; ++i) {
        const QByteArray &text = lines.At(i)->text;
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
bool AddMissingBoundary(QByteArray &field, QByteArray value, ContentType &type, Lines &body, QStringList &notes)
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
qint64 FirstDelimiterStart(Lines &body, const QByteArray &boundary, qint64 bodyStart, QStringList &notes)
{
    const QByteArray delimiter = "--" + boundary;
    for (size_t i = 0; const Line *next = body.At(i); ++i) {
        const Line &line = *next;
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
qint64 RepairContentType(std::vector<QByteArray> &fields, Lines &body, qint64 bodyStart, QStringList &notes)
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
    Lines lines = HeaderLines(prefix, first, repair.notes);
    if (lines.At(first) && !IsHeaderField(lines.At(first)->text))
        return RebuildMissingHeaders(prefix, lines, first, repair);

    // The header block ends at the first empty line.
    size_t blank = first;
    while (lines.At(blank) && !lines.At(blank)->text.isEmpty())
        ++blank;
    const Line *end = lines.At(blank);
    if (!end || blank == first)
        return std::nullopt;
    const QByteArray eol = prefix.mid(end->start, end->end - end->start);
    std::optional<std::vector<QByteArray>> fields = JoinFields(lines, first, blank, eol, repair.notes);
    if (!fields)
        return std::nullopt;
    Lines body(prefix, end->end);
    const qint64 bodyStart = RepairContentType(*fields, body, end->end, repair.notes);
    if (repair.notes.isEmpty())
        return std::nullopt;
    for (const QByteArray &field : *fields)
        repair.header += field + eol;
    repair.header += eol;
    repair.bodyStart = bodyStart;
    return repair;
}

} // namespace browser
