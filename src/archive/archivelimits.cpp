/*
 * Walks the raw bytes of an archive once to count what its headers would cost the parser. Run
 * alternates between reading a header block and skipping a body to the next delimiter. Header adds
 * to the stack of open boundaries, which NextDelimiter matches lines against and cuts back as
 * multiparts end. Each count is tested as it rises, and the estimated memory of all of them
 * together after the scan. The last two functions turn a passed limit into words and a number.
 */
#include "archive/archivelimits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace browser {

namespace {

bool StartsWithNoCase(const char *at, const char *end, const char *prefix)
{
    // The length is tested first, as nothing marks the end of the line for the comparison: a
    // shorter line is refused unread.
    const size_t length = std::strlen(prefix);
    return size_t(end - at) >= length && qstrnicmp(at, prefix, uint(length)) == 0;
}

// The boundary a Content-Type value declares, as the parser reads it.
QByteArray BoundaryOf(const QByteArray &value)
{
    // Lowered only to find the name. The boundary keeps its own case, as NextDelimiter compares it
    // byte for byte.
    const QByteArray lower = value.toLower();
    const qsizetype name = lower.indexOf("boundary=");
    if (name < 0)
        return {};
    qsizetype at = name + 9;
    if (at < value.size() && value[at] == '"') {
        const qsizetype close = value.indexOf('"', at + 1);
        return value.mid(at + 1, close < 0 ? -1 : close - at - 1);
    }
    qsizetype stop = at;
    while (stop < value.size() && value[stop] != ';' && value[stop] != ' ' && value[stop] != '\t' &&
           value[stop] != '\r' && value[stop] != '\n')
        ++stop;
    return value.mid(at, stop - at);
}

// Serves one Run: at_ only moves forward, and the pointers into `bytes` and to the clock need both
// to outlive the scan.
class LimitScan {
public:
    LimitScan(const QByteArray &bytes, const ParseClock *clock)
        : at_(bytes.constData()), end_(at_ + bytes.size()), clock_(clock), nextLook_(at_)
    {
    }

    std::optional<LimitExceeded> Run()
    {
        bool header = true; // the archive starts with its header
        while (at_ < end_) {
            if (header) {
                if (auto exceeded = Header())
                    return exceeded;
                // The body of a message/ part starts with a header of its own, so the next turn
                // reads one without looking for a delimiter.
                header = messageBody_;
            } else {
                header = NextDelimiter();
                if (header && ++parts_ > kMaxParts)
                    return LimitExceeded{LimitExceeded::Parts, parts_};
            }
        }
        // Counts within their own limits can be too much together: 100000 lines at 500 and 10000
        // parts at 2000 already make 70000000 bytes, over the 67108864 allowed.
        const qint64 cost = lines_ * kParserBytesPerLine + parameters_ * kParserBytesPerParameter +
                            parts_ * kParserBytesPerPart + bytes_ * kParserBytesPerHeaderByte;
        if (cost > kMaxParserBytes)
            return LimitExceeded{LimitExceeded::ParserMemory, cost >> 20};
        return std::nullopt;
    }

private:
    // One header block from at_ to its blank line; at_ ends past it.
    std::optional<LimitExceeded> Header()
    {
        int lines = 0;
        int fieldParameters = 0;
        bool inContentType = false;
        QByteArray contentType;
        while (at_ < end_) {
            const char *newline = static_cast<const char *>(std::memchr(at_, '\n', size_t(end_ - at_)));
            const char *next = newline ? newline + 1 : end_;
            const char *stop = newline ? newline : end_;
            if (stop > at_ && stop[-1] == '\r')
                --stop;
            const char *line = at_;
            // Moved before the blank-line test, so that the blank line is consumed too and at_ is
            // left at the body.
            at_ = next;
            if (stop == line)
                break;
            ++lines;
            ++lines_;
            bytes_ += stop - line;
            // The bounds are inclusive: 2000 lines pass, and the 2001st is reported with 2001 as
            // the number found.
            if (lines > kMaxLinesInHeader)
                return LimitExceeded{LimitExceeded::LinesInHeader, lines};
            if (lines_ > kMaxHeaderLines)
                return LimitExceeded{LimitExceeded::HeaderLines, lines_};
            if (bytes_ > kMaxHeaderBytes)
                return LimitExceeded{LimitExceeded::HeaderBytes, bytes_};
            // An indented line continues the field before it, so "Content-Type: a; b=1;" and a
            // fold " c=2; d=3" count three semicolons for one field.
            if (*line != ' ' && *line != '\t') {
                fieldParameters = 0;
                inContentType = StartsWithNoCase(line, stop, "content-type:");
            }
            const int semicolons = int(std::count(line, stop, ';'));
            fieldParameters += semicolons;
            parameters_ += semicolons;
            if (fieldParameters > kMaxParametersInField)
                return LimitExceeded{LimitExceeded::ParametersInField, fieldParameters};
            if (parameters_ > kMaxParameters)
                return LimitExceeded{LimitExceeded::Parameters, parameters_};
            if (inContentType)
                contentType.append(line, stop - line);
        }
        // 13 is the length of "content-type:". A header without that field gives an empty value,
        // which also clears messageBody_ left by the part before.
        const QByteArray value = contentType.mid(13).trimmed().toLower();
        messageBody_ = value.startsWith("message/");
        if (value.startsWith("multipart/")) {
            const QByteArray boundary = BoundaryOf(contentType.mid(13));
            if (!boundary.isEmpty()) {
                open_.push_back(boundary);
                if (qsizetype(open_.size()) > kMaxNesting)
                    return LimitExceeded{LimitExceeded::Nesting, qint64(open_.size())};
            }
        }
        return std::nullopt;
    }

    // The next line from `from` (a line's start) on that starts with "--".
    // Looks for dashes, which base64 never holds, at the speed of memchr.
    const char *LineWithDashes(const char *from)
    {
        for (const char *at = from; end_ - at >= 2;) {
            // The last byte is left out of the search, so that at[1] can be read below.
            at = static_cast<const char *>(std::memchr(at, '-', size_t(end_ - at - 1)));
            if (!at || GivenUp(at))
                return nullptr;
            if (at[1] == '-' && (at == from || at[-1] == '\n'))
                return at;
            at += 1;
        }
        return nullptr;
    }

    // Moves at_ past the next delimiter of an open multipart; true when a
    // part's header follows it.
    bool NextDelimiter()
    {
        while (at_ < end_ && !open_.empty()) {
            const char *line = LineWithDashes(at_);
            if (!line) {
                at_ = end_;
                return false;
            }
            const char *newline = static_cast<const char *>(std::memchr(line, '\n', size_t(end_ - line)));
            at_ = newline ? newline + 1 : end_;
            const char *text = line + 2;
            // Tried from the innermost multipart out. A dashed line that fits no boundary is body
            // text, and the search goes on after it.
            for (size_t level = open_.size(); level-- > 0;) {
                const QByteArray &boundary = open_[level];
                if (end_ - text < boundary.size() ||
                    std::memcmp(text, boundary.constData(), size_t(boundary.size())) != 0)
                    continue;
                const char *after = text + boundary.size();
                const bool closing = end_ - after >= 2 && after[0] == '-' && after[1] == '-';
                // A delimiter also ends whatever is nested deeper, even if that was never closed:
                // with three open, one of the middle level leaves two, and its closing form leaves
                // one.
                open_.resize(closing ? level : level + 1);
                return !closing;
            }
        }
        at_ = end_; // nothing opens a header any more
        return false;
    }

    // The clock is asked once a megabyte: a body of dashed lines takes
    // seconds to scan.
    bool GivenUp(const char *at)
    {
        if (!clock_ || at < nextLook_)
            return false;
        // The mark starts at the first byte, so the first dash found asks the clock; after that,
        // the first dash at least a megabyte further on does.
        nextLook_ = at + (1 << 20);
        return clock_->Over();
    }

    const char *at_;
    const char *end_;
    const ParseClock *clock_;
    const char *nextLook_;
    std::vector<QByteArray> open_; // boundaries of the open multiparts, outermost first
    bool messageBody_ = false;
    qint64 lines_ = 0;
    qint64 bytes_ = 0;
    qint64 parameters_ = 0;
    qint64 parts_ = 0;
};

} // namespace

std::optional<LimitExceeded> CheckArchiveLimits(const QByteArray &bytes, const ParseClock *clock)
{
    return LimitScan(bytes, clock).Run();
}

QString DescribeLimit(LimitExceeded::Limit limit)
{
    switch (limit) {
    case LimitExceeded::LinesInHeader: return QStringLiteral("строк в заголовке одной части");
    case LimitExceeded::HeaderLines: return QStringLiteral("строк в заголовках всех частей");
    case LimitExceeded::HeaderBytes: return QStringLiteral("байт в заголовках всех частей");
    case LimitExceeded::ParametersInField: return QStringLiteral("параметров в одном поле заголовка");
    case LimitExceeded::Parameters: return QStringLiteral("параметров в заголовках всех частей");
    case LimitExceeded::Nesting: return QStringLiteral("уровней вложения частей");
    case LimitExceeded::Parts: return QStringLiteral("частей");
    case LimitExceeded::ParserMemory: return QStringLiteral("мегабайт памяти на разбор заголовков всех частей");
    }
    return QString();
}

// Given in the unit of `found`, so that the two can be compared: memory is in whole megabytes, 64
// here, and the other limits are plain counts.
qint64 LimitValue(LimitExceeded::Limit limit)
{
    switch (limit) {
    case LimitExceeded::LinesInHeader: return kMaxLinesInHeader;
    case LimitExceeded::HeaderLines: return kMaxHeaderLines;
    case LimitExceeded::HeaderBytes: return kMaxHeaderBytes;
    case LimitExceeded::ParametersInField: return kMaxParametersInField;
    case LimitExceeded::Parameters: return kMaxParameters;
    case LimitExceeded::Nesting: return kMaxNesting;
    case LimitExceeded::Parts: return kMaxParts;
    case LimitExceeded::ParserMemory: return kMaxParserBytes >> 20;
    }
    return 0;
}

} // namespace browser
