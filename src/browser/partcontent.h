#pragma once

#include <QByteArray>

#include <memory>

namespace browser {

// What one part of an archive holds, transfer-decoded. A part is decoded
// when it is asked for, from the archive's bytes that all its parts share,
// so that a page can be served before its thousand pictures are decoded;
// parts that parsing has to read whole (pages) are kept decoded.
class PartContent {
public:
    enum class Encoding { Identity, Base64, QuotedPrintable, UUEncode };

    PartContent() = default;
    explicit PartContent(QByteArray decoded);
    // Bytes [begin, end) of `source`, in `encoding`; `source` stays alive as long as a part refers to it.
    PartContent(std::shared_ptr<const char> source, qsizetype begin, qsizetype end, Encoding encoding);

    // The decoded bytes: the kept ones, or decoded anew (not kept: the
    // engine holds what it has loaded, and keeping them would double the
    // memory of a big archive). Safe from any thread at once.
    QByteArray Decoded() const;
    operator QByteArray() const { return Decoded(); } // NOLINT: a part reads as its bytes
    // At least the first `most` decoded bytes when the part has them, decoding no more than it takes.
    QByteArray DecodedStart(qsizetype most) const;

    // The same part with its decoded bytes kept.
    PartContent Kept() const { return PartContent(Decoded()); }
    bool IsKept() const { return !source_; }
    // Memory of its own: the kept bytes (the shared source is counted once, by the archive).
    qsizetype OwnBytes() const { return source_ ? 0 : kept_.size(); }

private:
    QByteArray DecodeSpan(qsizetype length) const;

    QByteArray kept_;
    std::shared_ptr<const char> source_;
    qsizetype begin_ = 0, end_ = 0;
    Encoding encoding_ = Encoding::Identity;
};

} // namespace browser
