/*
 * Stops a parse that takes too long or is no longer wanted. A ParseClock notes its deadline and
 * the abandon count when made; NewBoundedStream copies both into a GMime memory stream, whose
 * reads fail once the time is up or AbandonParses has raised the count.
 */
#include "archive/boundedstream.h"

#include <atomic>

namespace browser {

namespace {

std::atomic<quint64> g_abandoned{0};

// Holds its own copy of the clock: a part may keep the stream past the parse.
struct BoundedStream {
    // Has to come first: GObject casts between a type and its parent by address.
    GMimeStreamMem parent;
    gboolean bounded; // zero in a stream made without a clock
    qint64 deadlineNs;
    quint64 generation;
};
struct BoundedStreamClass {
    GMimeStreamMemClass parent;
};

GType BoundedStreamType();
GMimeStreamClass *g_memoryClass = nullptr;

ssize_t BoundedRead(GMimeStream *stream, char *buffer, size_t length)
{
    const auto *self = reinterpret_cast<BoundedStream *>(stream);
    if (self->bounded && (g_abandoned.load() != self->generation ||
                          QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs() >= self->deadlineNs))
        return -1;
    return g_memoryClass->read(stream, buffer, length);
}

void BoundedClassInit(gpointer klass, gpointer)
{
    g_memoryClass = GMIME_STREAM_CLASS(g_type_class_peek_parent(klass));
    GMIME_STREAM_CLASS(klass)->read = BoundedRead;
}

GType BoundedStreamType()
{
    // A local static is initialised once even with several threads, and a type name can be
    // registered only once.
    static const GType type = [] {
        const GTypeInfo info{sizeof(BoundedStreamClass), nullptr, nullptr, BoundedClassInit, nullptr, nullptr,
                             sizeof(BoundedStream),      0,       nullptr, nullptr};
        return g_type_register_static(GMIME_TYPE_STREAM_MEM, "TextbookBoundedStream", &info, GTypeFlags(0));
    }();
    return type;
}

} // namespace

// Multiplies before dividing so that part of a megabyte counts: 512 KiB gives 2000 + 50 = 2050 ms.
qint64 ParseBoundMs(qint64 bytes) { return kParseBaseMs + bytes * kParseMsPerMegabyte / (qint64(1) << 20); }

void AbandonParses() { g_abandoned.fetch_add(1); }

ParseClock::ParseClock(qint64 boundMs)
    : boundMs_(boundMs), deadline_(boundMs, Qt::PreciseTimer), generation_(g_abandoned.load())
{
}

ParseClock::State ParseClock::Now() const
{
    // Tested first, so an abandoned parse is not reported as slow.
    if (g_abandoned.load() != generation_)
        return Abandoned;
    return deadline_.hasExpired() ? OutOfTime : Running;
}

// The caller must keep `bytes` alive as long as the stream and release the reference returned.
GMimeStream *NewBoundedStream(GByteArray *bytes, const ParseClock &clock)
{
    auto *stream = static_cast<BoundedStream *>(g_object_new(BoundedStreamType(), nullptr));
    stream->bounded = TRUE;
    stream->deadlineNs = clock.DeadlineNs();
    stream->generation = clock.Generation();
    g_mime_stream_mem_set_byte_array(GMIME_STREAM_MEM(stream), bytes);
    g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(stream), FALSE); // the parts share the bytes
    return GMIME_STREAM(stream);
}

} // namespace browser
