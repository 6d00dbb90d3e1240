#pragma once

#include <QDeadlineTimer>
#include <QtGlobal>

#include <optional>

namespace browser {

// A parse may take this long, and this much more for every megabyte of the
// archive; past it the parse is abandoned and the archive called damaged.
// A sound archive parses more than ten times faster.
inline constexpr qint64 kParseBaseMs = 2000;
inline constexpr qint64 kParseMsPerMegabyte = 100;
qint64 ParseBoundMs(qint64 bytes);

// Ends every parse under way, on any thread, as abandoned; parses started
// later run as usual. For the program's exit, which must not wait for them.
void AbandonParses();

// The time one parse has and whether it is still wanted.
class ParseClock {
public:
    enum State { Running, OutOfTime, Abandoned };

    explicit ParseClock(qint64 boundMs);

    State Now() const;
    bool Over() const { return Now() != Running; }
    qint64 BoundMs() const { return boundMs_; }
    qint64 DeadlineNs() const { return deadline_.deadlineNSecs(); }
    quint64 Generation() const { return generation_; }

private:
    qint64 boundMs_;
    QDeadlineTimer deadline_;
    quint64 generation_;
};

} // namespace browser
