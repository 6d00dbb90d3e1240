#pragma once

#include <QByteArray>

#include <memory>

namespace browser {

// Where the encoded bytes of an archive's parts are read from: the bytes of
// the archive in memory, or the archive's file, open since it was parsed.
class PartSource {
public:
    virtual ~PartSource() = default;
    // Bytes [begin, begin + length), fewer when the source has no more: a
    // view that is valid while the source lives, or bytes of their own.
    virtual QByteArray Span(qsizetype begin, qsizetype length) const = 0;
};

// `bytes` (which it keeps alive) of `size` bytes.
std::shared_ptr<const PartSource> MemorySource(std::shared_ptr<const char> bytes, qsizetype size);
// Reads with pread() from `fd`, which it owns and closes.
std::shared_ptr<const PartSource> FileSource(int fd);

// What one part of an archive holds, transfer-decoded. A part is decoded
// when it is asked for, from the source that all parts of the archive
// share, so that a page can be served before its thousand pictures are
// decoded; parts that parsing has to read whole (pages) are kept decoded.
class PartContent {
public:
    enum class Encoding { Identity, Base64, QuotedPrintable, UUEncode };

    PartContent() = default;
    explicit PartContent(QByteArray decoded);
    // Bytes [begin, end) of `source`, in `encoding`.
    PartContent(std::shared_ptr<const PartSource> source, qsizetype begin, qsizetype end, Encoding encoding);

    // The decoded bytes: the kept ones, or decoded anew (not kept: the
    // engine holds what it has loaded, and keeping them would double the
    // memory of a big archive). Safe from any thread at once. A part its
    // file no longer holds whole gives what is left of it. Costly for a
    // part not kept (it may read the archive's file): never on the
    // user-interface thread.
    QByteArray Decoded() const;
    // The first `most` decoded bytes (all when the part has fewer), decoding little more than it takes.
    QByteArray DecodedStart(qsizetype most) const;

    // The same part with its decoded bytes kept.
    PartContent Kept() const { return PartContent(Decoded()); }
    bool IsKept() const { return !source_; }
    // Memory of its own: the kept bytes (a shared source is counted once, by the archive).
    qsizetype OwnBytes() const { return source_ ? 0 : kept_.size(); }

private:
    QByteArray DecodeSpan(qsizetype length) const;

    QByteArray kept_;
    std::shared_ptr<const PartSource> source_;
    qsizetype begin_ = 0, end_ = 0;
    Encoding encoding_ = Encoding::Identity;
};

} // namespace browser
