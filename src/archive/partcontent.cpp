// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "archive/partcontent.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace browser {

namespace {

GMimeContentEncoding GMimeEncodingOf(PartContent::Encoding encoding)
{
    switch (encoding) {
    case PartContent::Encoding::Base64: return GMIME_CONTENT_ENCODING_BASE64;
    case PartContent::Encoding::QuotedPrintable: return GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
    case PartContent::Encoding::Identity:
    case PartContent::Encoding::UUEncode: break;
    }
    return GMIME_CONTENT_ENCODING_DEFAULT;
}

// Uuencoded text starts with its "begin" line, which only GMime's filter looks for.
QByteArray Uudecoded(const char *data, qsizetype length)
{
    GMimeFilter *filter = g_mime_filter_basic_new(GMIME_CONTENT_ENCODING_UUENCODE, FALSE);
    char *out = nullptr;
    size_t outLength = 0, outPrespace = 0;
    g_mime_filter_filter(filter, const_cast<char *>(data), size_t(length), 0, &out, &outLength, &outPrespace);
    QByteArray decoded(out, qsizetype(outLength));
    g_mime_filter_complete(filter, nullptr, 0, 0, &out, &outLength, &outPrespace);
    decoded.append(out, qsizetype(outLength));
    g_object_unref(filter);
    return decoded;
}

class Memory : public PartSource {
public:
    Memory(std::shared_ptr<const char> bytes, qsizetype size) : bytes_(std::move(bytes)), size_(size) {}
    QByteArray Span(qsizetype begin, qsizetype length) const override
    {
        begin = std::clamp<qsizetype>(begin, 0, size_);
        return QByteArray::fromRawData(bytes_.get() + begin, std::min(length, size_ - begin));
    }

private:
    std::shared_ptr<const char> bytes_;
    qsizetype size_;
};

class File : public PartSource {
public:
    explicit File(int fd) : fd_(fd) {}
    ~File() override { ::close(fd_); }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    QByteArray Span(qsizetype begin, qsizetype length) const override
    {
        QByteArray bytes(length, Qt::Uninitialized);
        qsizetype have = 0;
        while (have < length) {
            const ssize_t n = ::pread(fd_, bytes.data() + have, size_t(length - have), off_t(begin + have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // the file was cut short or fails: what it gave is what the part has
            have += qsizetype(n);
        }
        bytes.truncate(have);
        return bytes;
    }

private:
    int fd_;
};

} // namespace

std::shared_ptr<const PartSource> MemorySource(std::shared_ptr<const char> bytes, qsizetype size)
{
    return std::make_shared<Memory>(std::move(bytes), size);
}

std::shared_ptr<const PartSource> FileSource(int fd) { return std::make_shared<File>(fd); }

PartContent::PartContent(QByteArray decoded) : kept_(std::move(decoded))
{
    // Decoding sizes its buffer for the most it can produce.
    if (kept_.capacity() > kept_.size() + kept_.size() / 8 + 4096)
        kept_.squeeze();
}

PartContent::PartContent(std::shared_ptr<const PartSource> source, qsizetype begin, qsizetype end, Encoding encoding)
    : source_(std::move(source)), begin_(begin), end_(std::max(begin, end)), encoding_(encoding)
{
}

QByteArray PartContent::Decoded() const { return source_ ? DecodeSpan(end_ - begin_) : kept_; }

QByteArray PartContent::DecodedStart(qsizetype most) const
{
    if (!source_)
        return kept_.left(most);
    // Three encoded bytes a decoded one at most ("=XX"), some line breaks,
    // and more when stray bytes take room; the end of a span cut short may
    // decode otherwise than in the whole part, so a margin beyond `most`.
    constexpr qsizetype kMargin = 64;
    const qsizetype whole = end_ - begin_;
    for (qsizetype length = std::min(whole, most * 3 + 256);; length = std::min(whole, length * 4)) {
        const QByteArray start = DecodeSpan(length);
        if (start.size() > most + kMargin || length == whole)
            return start.left(most);
    }
}

// Decodes the first `length` bytes of the span. The state lives on the stack:
// any number of threads may decode the same part at once.
QByteArray PartContent::DecodeSpan(qsizetype length) const
{
    QByteArray span = source_->Span(begin_, length);
    if (encoding_ == Encoding::Identity) {
        span.detach(); // bytes of its own, never a view into the source
        return span;
    }
    const char *data = span.constData();
    length = span.size();
    if (encoding_ == Encoding::UUEncode)
        return Uudecoded(data, length);
    GMimeEncoding state;
    g_mime_encoding_init_decode(&state, GMimeEncodingOf(encoding_));
    // The most it can decode to, as GMime counts it, with room for the flush.
    QByteArray out(qsizetype(g_mime_encoding_outlen(&state, size_t(length))) + 16, Qt::Uninitialized);
    qsizetype at = qsizetype(g_mime_encoding_step(&state, data, size_t(length), out.data()));
    at += qsizetype(g_mime_encoding_flush(&state, nullptr, 0, out.data() + at));
    out.truncate(at);
    return out;
}

} // namespace browser
