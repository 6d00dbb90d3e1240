#pragma once

#include "archive/parsebound.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace browser {

// What an archive may cost the parser, counted in its bytes before the
// parser sees them: the parser keeps hundreds of bytes for every header
// line, and compares every pair of parameters of a header, so a small file
// of many headers or parameters could take gigabytes or minutes.
inline constexpr int kMaxLinesInHeader = 2000;             // lines of one part's header, folds included
inline constexpr qint64 kMaxHeaderLines = 100000;          // header lines of the whole archive, ~500 bytes each
inline constexpr qint64 kMaxHeaderBytes = qint64(4) << 20; // bytes of those lines, a long line ~12 bytes each
inline constexpr int kMaxParametersInField = 256;          // "; name=value" in one header field
inline constexpr qint64 kMaxParameters = 100000;           // parameters of the whole archive, ~300 bytes each
inline constexpr int kMaxNesting = 32;                     // multiparts inside multiparts
inline constexpr qint64 kMaxParts = 20000;                 // parts of the whole archive, ~2 KB each
// What the parser keeps of all of them together, as measured per line,
// parameter, part and byte: each bound alone stays below it.
inline constexpr qint64 kMaxParserBytes = qint64(64) << 20;
inline constexpr qint64 kParserBytesPerLine = 500;
inline constexpr qint64 kParserBytesPerParameter = 300;
inline constexpr qint64 kParserBytesPerPart = 2000;
inline constexpr qint64 kParserBytesPerHeaderByte = 12;

// The limit an archive goes past, and by how much.
struct LimitExceeded {
    enum Limit { LinesInHeader, HeaderLines, HeaderBytes, ParametersInField, Parameters, Nesting, Parts, ParserMemory };
    Limit limit;
    qint64 found; // how many were counted when the limit was passed
};

// The limit `bytes` goes past, or nothing. Follows the parts as the parser
// does: a header after each line that starts with "--" and a boundary
// declared above it, and one at the start of a message part's body. Given a
// clock, the scan gives up, finding nothing, once the clock is over: the
// caller asks the clock, as an abandoned parse must not wait for the scan.
std::optional<LimitExceeded> CheckArchiveLimits(const QByteArray &bytes, const ParseClock *clock = nullptr);

// The bound that was passed, in the user's words, and what it allows.
QString DescribeLimit(LimitExceeded::Limit limit);
qint64 LimitValue(LimitExceeded::Limit limit);

} // namespace browser
