#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace browser {

// What an archive may cost the parser, counted in its bytes before the
// parser sees them: the parser keeps hundreds of bytes for every header
// line, and compares every pair of parameters of a header, so a small file
// of many headers or parameters could take gigabytes or minutes.
inline constexpr int kMaxLinesInHeader = 2000;         // lines of one part's header, folds included
inline constexpr qint64 kMaxHeaderLines = 200000;      // header lines of the whole archive
inline constexpr qint64 kMaxHeaderBytes = qint64(16) << 20; // bytes of those lines
inline constexpr int kMaxParametersInField = 256;      // "; name=value" in one header field
inline constexpr qint64 kMaxParameters = 200000;       // parameters of the whole archive
inline constexpr int kMaxNesting = 32;                 // multiparts inside multiparts

// The limit an archive goes past, and by how much.
struct LimitExceeded {
    enum Limit { LinesInHeader, HeaderLines, HeaderBytes, ParametersInField, Parameters, Nesting };
    Limit limit;
    qint64 found; // how many were counted when the limit was passed
};

// The limit `bytes` goes past, or nothing. Follows the parts as the parser
// does: a header after each line that starts with "--" and a boundary
// declared above it, and one at the start of a message part's body.
std::optional<LimitExceeded> CheckArchiveLimits(const QByteArray &bytes);

// The bound that was passed, in the user's words, and what it allows.
QString DescribeLimit(LimitExceeded::Limit limit);
qint64 LimitValue(LimitExceeded::Limit limit);

} // namespace browser
