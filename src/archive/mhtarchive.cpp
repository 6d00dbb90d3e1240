// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "archive/boundedstream.h"
#include "archive/mhtarchive.h"

#include "archive/archivelimits.h"
#include "archive/archivelog.h"
#include "archive/charsets.h"
#include "archive/headerrepair.h"
#include "archive/pagecontent.h"
#include "archive/parsebound.h"
#include "archive/parttypes.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace browser {

namespace {

void InitGMimeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

template <class T>
struct GObjectDeleter {
    void operator()(T *p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
    void operator()(char *p) const { g_free(p); }
};
using GString = std::unique_ptr<char, GFreeDeleter>;

struct OptionsDeleter {
    void operator()(GMimeParserOptions *p) const { g_mime_parser_options_free(p); }
};

constexpr qsizetype kChunk = qsizetype(64) * 1024;
constexpr guint kReadBytes = guint(8) << 20;

ArchiveError ReadError(int error)
{
    switch (error) {
    case EIO: return ArchiveError{ArchiveError::Unreadable, QStringLiteral("ошибка чтения с диска")};
    case EACCES:
    case EPERM: return ArchiveError{ArchiveError::Unreadable, QStringLiteral("нет прав на чтение")};
    default: return ArchiveError{ArchiveError::Unreadable, QString::fromLocal8Bit(std::strerror(error))};
    }
}

QString StripAngles(QString id)
{
    id = id.trimmed();
    if (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>')))
        id = id.mid(1, id.size() - 2);
    return id.trimmed();
}

QByteArray MimeTypeOf(GMimeObject *object)
{
    // Not GMime's default text/plain when the producer wrote no type at all.
    if (!g_mime_object_get_header(object, "Content-Type"))
        return {};
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!type)
        return {};
    GString text(g_mime_content_type_get_mime_type(type));
    return QByteArray(text.get()).toLower();
}

QByteArray ParameterOf(GMimeObject *object, const char *name)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    const char *value = type ? g_mime_content_type_get_parameter(type, name) : nullptr;
    return value ? QByteArray(value).trimmed() : QByteArray();
}

// A boundary for the user to read: a quoted value cut short by a NUL comes
// from the parser with its opening quote and no closing one.
QByteArray BoundaryAsWritten(QByteArray boundary)
{
    if (boundary.startsWith('"') && (boundary.size() == 1 || !boundary.endsWith('"')))
        boundary.remove(0, 1);
    boundary.removeIf([](char c) { return uchar(c) < 0x20 || c == 0x7f; });
    return boundary;
}

// The header as written: folds joined without the whitespace they added
// (a location folded onto a new line must not gain blanks), not decoded.
QByteArray RawHeader(GMimeObject *object, const char *name)
{
    GMimeHeaderList *list = g_mime_object_get_header_list(object);
    GMimeHeader *header = list ? g_mime_header_list_get_header(list, name) : nullptr;
    const char *raw = header ? g_mime_header_get_raw_value(header) : nullptr;
    if (!raw)
        return {};
    // One pass: a header may be folded many times.
    const qsizetype length = qsizetype(std::strlen(raw));
    QByteArray value;
    value.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        if (raw[i] == '\r' && i + 1 < length && raw[i + 1] == '\n')
            continue;
        if (raw[i] == '\n') {
            while (i + 1 < length && (raw[i + 1] == ' ' || raw[i + 1] == '\t'))
                ++i;
            continue;
        }
        value += raw[i];
    }
    return value.trimmed();
}

// A header value in text: 8-bit bytes in the page's charset, then the
// encoded words that some producers put even into locations.
QString DecodeHeader(const QByteArray &raw, const QByteArray &charset, GMimeParserOptions *options)
{
    QString text = DecodeText(raw, charset);
    if (!text.contains(QLatin1String("=?")))
        return text;
    GString decoded(g_mime_utils_header_decode_text(options, text.toUtf8().constData()));
    return decoded ? QString::fromUtf8(decoded.get()) : text;
}

// Reads a stream to its end, handing each chunk to `sink`; false on a read
// error. A bounded stream says -1 at its bound: that is its end, not an error.
template <class Sink>
bool ReadAll(GMimeStream *stream, QByteArray &buffer, Sink &&sink)
{
    for (;;) {
        const gssize n = g_mime_stream_read(stream, buffer.data(), size_t(buffer.size()));
        if (n < 0)
            return stream->bound_end != -1 && stream->position >= stream->bound_end;
        if (n == 0)
            return true;
        sink(buffer.constData(), size_t(n));
    }
}

// Lines that start with "--": the most parts the archive can have. Looks
// for dashes, which base64 never holds, so that the pictures' text is
// skipped at the speed of memchr.
// Gives up, with the count so far, once the clock is over (asked once a
// megabyte: a body of dashed lines takes seconds to count).
qint64 CountDelimiterLines(const QByteArray &bytes, const ParseClock &clock)
{
    qint64 count = 0;
    const char *begin = bytes.constData(), *end = begin + bytes.size();
    const char *nextLook = begin;
    for (const char *at = begin; end - at >= 2;) {
        at = static_cast<const char *>(std::memchr(at, '-', size_t(end - at - 1)));
        if (!at)
            break;
        if (at >= nextLook) {
            if (clock.Over())
                break;
            nextLook = at + (1 << 20);
        }
        if (at[1] == '-' && (at == begin || at[-1] == '\n')) {
            ++count;
            at += 2;
        } else {
            at += 1;
        }
    }
    return count;
}

std::optional<PartContent::Encoding> SpanEncodingOf(GMimeContentEncoding encoding)
{
    switch (encoding) {
    case GMIME_CONTENT_ENCODING_BASE64: return PartContent::Encoding::Base64;
    case GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE: return PartContent::Encoding::QuotedPrintable;
    case GMIME_CONTENT_ENCODING_UUENCODE: return PartContent::Encoding::UUEncode;
    case GMIME_CONTENT_ENCODING_DEFAULT:
    case GMIME_CONTENT_ENCODING_7BIT:
    case GMIME_CONTENT_ENCODING_8BIT:
    case GMIME_CONTENT_ENCODING_BINARY: return PartContent::Encoding::Identity;
    default: return std::nullopt;
    }
}

// A leaf's content read from its stream and decoded now; false on a read
// error. For what is not a span of the archive's own bytes.
bool DecodeStream(GMimeDataWrapper *content, QByteArray &buffer, QByteArray &out)
{
    GMimeStream *stream = g_mime_data_wrapper_get_stream(content);
    if (!stream || g_mime_stream_reset(stream) < 0)
        return stream == nullptr;
    GPtr<GMimeStream> decoded(g_mime_stream_mem_new());
    GPtr<GMimeStream> filtered(g_mime_stream_filter_new(decoded.get()));
    GPtr<GMimeFilter> decoder(g_mime_filter_basic_new(g_mime_data_wrapper_get_encoding(content), FALSE));
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), decoder.get());
    const bool ok = ReadAll(stream, buffer,
                            [&](const char *data, size_t size) { g_mime_stream_write(filtered.get(), data, size); });
    g_mime_stream_flush(filtered.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded.get()));
    out = QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
    return ok;
}

struct Leaf {
    GMimeObject *object;
    QByteArray base; // Content-Base in force, as written
};

// False when multiparts are nested deeper than the parts are looked for.
bool CollectLeaves(GMimeObject *object, QByteArray base, std::vector<Leaf> &leaves, int depth)
{
    if (depth > kMaxNesting)
        return false;
    const QByteArray ownBase = RawHeader(object, "Content-Base");
    if (!ownBase.isEmpty())
        base = ownBase;
    if (GMIME_IS_MULTIPART(object)) {
        auto *multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            if (!CollectLeaves(g_mime_multipart_get_part(multipart, i), base, leaves, depth + 1))
                return false;
        return true;
    }
    if (GMIME_IS_PART(object))
        leaves.push_back({object, base});
    return true;
}

// What the message says of its page, and what each part is named.
struct RootHints {
    QByteArray start;    // start= of the top part
    QByteArray type;     // type= of the top part
    QByteArray snapshot; // Snapshot-Content-Location of the message
};

class RootFinder {
public:
    RootFinder(const std::vector<MhtPart> &parts, const std::vector<QByteArray> &rawLocations)
        : parts_(parts), rawLocations_(rawLocations)
    {
    }

    // The page to show: the one the message names, else the first page,
    // else what the view can still show on its own; -1 when none.
    int Find(const RootHints &hints) const
    {
        int root = ByStart(hints.start);
        if (root < 0)
            root = BySnapshot(hints.snapshot);
        if (root < 0)
            root = ByType(hints.type.toLower());
        if (root < 0)
            root = First([](const MhtPart &part) { return IsPageType(part.mimeType); });
        if (root < 0)
            root = First([](const MhtPart &part) {
                return part.mimeType.startsWith("image/") || part.mimeType == "text/plain";
            });
        return root;
    }

private:
    template <class Test>
    int First(Test &&test) const
    {
        for (size_t i = 0; i < parts_.size(); ++i)
            if (test(parts_[i]))
                return int(i);
        return -1;
    }
    int ByStart(const QByteArray &start) const
    {
        if (start.isEmpty())
            return -1;
        const QString id = StripAngles(QString::fromUtf8(start));
        return First([&](const MhtPart &part) {
            return part.contentId.compare(id, Qt::CaseInsensitive) == 0 || QString::fromUtf8(RawLocation(part)) == id;
        });
    }
    int BySnapshot(const QByteArray &snapshot) const
    {
        if (snapshot.isEmpty())
            return -1;
        return First([&](const MhtPart &part) { return RawLocation(part) == snapshot && IsPageType(part.mimeType); });
    }
    int ByType(const QByteArray &type) const
    {
        if (type.isEmpty() || type.startsWith("multipart/"))
            return -1;
        return First([&](const MhtPart &part) { return part.mimeType == type; });
    }
    const QByteArray &RawLocation(const MhtPart &part) const { return rawLocations_[size_t(&part - parts_.data())]; }

    const std::vector<MhtPart> &parts_;
    const std::vector<QByteArray> &rawLocations_;
};

// A location as a URL, the backslashes of a Windows path read as slashes.
QUrl LocationUrl(QString location)
{
    location.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl(location, QUrl::TolerantMode);
}

QString ResolvedLocation(const QString &location, const QString &base)
{
    if (location.isEmpty() || base.isEmpty())
        return location;
    const QUrl url = LocationUrl(location);
    if (!url.isRelative())
        return location;
    const QUrl baseUrl = LocationUrl(base);
    return baseUrl.isRelative() ? location : baseUrl.resolved(url).toString();
}

// The archive's bytes, as GMime reads them and as its parts are decoded from.
using SourceBytes = std::shared_ptr<GByteArray>;

SourceBytes NewSourceBytes(qsizetype reserve)
{
    return SourceBytes(g_byte_array_sized_new(guint(reserve)), [](GByteArray *array) { g_byte_array_unref(array); });
}

QByteArray ViewOf(const SourceBytes &bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

using Options = std::unique_ptr<GMimeParserOptions, OptionsDeleter>;

// Why a parse whose clock is over ends without its archive.
support::Unexpected<ArchiveError> ClockFailure(const ParseClock &clock)
{
    if (clock.Now() == ParseClock::Abandoned)
        return Failed({ArchiveError::Abandoned, QString()});
    return Failed({ArchiveError::TooSlow, QString::number(clock.BoundMs())});
}

class Parse {
public:
    // `file`, when given, reads the same bytes as `bytes` from `fileStart` on:
    // the parts are then read from it instead of being held in memory.
    Parse(SourceBytes bytes, const ParseClock &clock, std::shared_ptr<const PartSource> file = nullptr,
          qint64 fileStart = 0)
        : bytes_(std::move(bytes)), clock_(clock), file_(std::move(file)), fileStart_(fileStart)
    {
    }

    ParseResult Run()
    {
        const QByteArray bytes = ViewOf(bytes_);
        const qint64 delimiters = CountDelimiterLines(bytes, clock_);
        if (clock_.Over())
            return ClockFailure(clock_);
        if (delimiters > kMaxDelimiterLines)
            return Failed({ArchiveError::TooManyParts, QString::number(delimiters)});
        const QByteArray prefix =
            QByteArray::fromRawData(bytes.constData(), std::min(bytes.size(), kRepairPrefixBytes));
        if (std::all_of(prefix.cbegin(), prefix.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
            return Failed({ArchiveError::Empty, QString()});
        if (auto repair = RepairTopHeader(prefix)) {
            repairs_ = repair->notes;
            bytes_ = Repaired(*repair);
            file_ = nullptr; // the parts' places are those of the repaired bytes
        }
        // What the parser would keep of the headers, bounded before it sees them.
        const std::optional<LimitExceeded> exceeded = CheckArchiveLimits(ViewOf(bytes_), &clock_);
        if (clock_.Over())
            return ClockFailure(clock_);
        if (exceeded) {
            if (exceeded->limit == LimitExceeded::Nesting)
                return Failed({ArchiveError::TooDeep, QString::number(exceeded->found)});
            return Failed(
                {ArchiveError::TooComplex, QStringLiteral("%1:%2").arg(int(exceeded->limit)).arg(exceeded->found)});
        }
        source_ = file_
                      ? file_
                      : MemorySource(std::shared_ptr<const char>(bytes_, reinterpret_cast<const char *>(bytes_->data)),
                                     qsizetype(bytes_->len));
        return ParseMessage();
    }

private:
    static void OnWarning(gint64, GMimeParserWarning code, const gchar *, gpointer self)
    {
        auto *parse = static_cast<Parse *>(self);
        switch (code) {
        case GMIME_WARN_TRUNCATED_MESSAGE:
            parse->AddRepair(QStringLiteral("архив обрывается: нет закрывающего разделителя частей"));
            break;
        case GMIME_WARN_MALFORMED_MULTIPART:
            parse->AddRepair(QStringLiteral("части архива разделены с ошибками"));
            break;
        case GMIME_CRIT_MULTIPART_WITHOUT_BOUNDARY:
            parse->AddRepair(QStringLiteral("в заголовке не указан разделитель частей"));
            break;
        default: break;
        }
    }
    void AddRepair(const QString &note)
    {
        if (!repairs_.contains(note))
            repairs_ << note;
    }

    // The repaired header in front of the rest of the body: the bytes the
    // parts are then decoded from.
    SourceBytes Repaired(const TopHeaderRepair &repair) const
    {
        const qint64 body = qint64(bytes_->len) - repair.bodyStart;
        SourceBytes bytes = NewSourceBytes(repair.header.size() + body);
        g_byte_array_append(bytes.get(), reinterpret_cast<const guint8 *>(repair.header.constData()),
                            guint(repair.header.size()));
        g_byte_array_append(bytes.get(), bytes_->data + repair.bodyStart, guint(body));
        return bytes;
    }

    Options NewOptions()
    {
        Options options(g_mime_parser_options_new());
        const char *fallback[] = {"utf-8", kFallbackCharset, nullptr};
        g_mime_parser_options_set_fallback_charsets(options.get(), fallback);
        g_mime_parser_options_set_rfc2047_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_parameter_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_warning_callback(options.get(), &Parse::OnWarning, this);
        return options;
    }

    ParseResult ParseMessage()
    {
        const Options options = NewOptions();
        // Its reads fail once the clock is over: the parser stops where it is.
        GPtr<GMimeStream> stream(NewBoundedStream(bytes_.get(), clock_));
        GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        // The parts' contents stay spans of the bytes, decoded when asked for.
        g_mime_parser_set_persist_stream(parser.get(), TRUE);
        GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
        if (clock_.Over())
            return ClockFailure(clock_);
        // The bytes are in memory, read whole before: a parser that stops short
        // of their end gave up on damage, which no disk caused. What it found is shown.
        if (g_mime_stream_tell(stream.get()) < qint64(bytes_->len))
            AddRepair(QStringLiteral("архив разобран не до конца"));
        if (!message)
            return Failed({ArchiveError::NotAnArchive, QString()});
        GMimeObject *top = g_mime_message_get_mime_part(message.get());
        // Bytes without any MIME header are not an archive, whatever GMime makes of them.
        if (!top || (!g_mime_object_get_header(top, "Content-Type") &&
                     !g_mime_object_get_header(GMIME_OBJECT(message.get()), "Content-Type")))
            return Failed({ArchiveError::NotAnArchive, QString()});

        std::vector<Leaf> leaves;
        if (!CollectLeaves(top, RawHeader(GMIME_OBJECT(message.get()), "Content-Base"), leaves, 0))
            return Failed({ArchiveError::TooDeep, QString::number(kMaxNesting + 1)});
        if (leaves.empty())
            return Failed({ArchiveError::NoParts, QString::fromUtf8(BoundaryAsWritten(ParameterOf(top, "boundary")))});
        const RootHints hints{ParameterOf(top, "start"), ParameterOf(top, "type"),
                              RawHeader(GMIME_OBJECT(message.get()), "Snapshot-Content-Location")};
        return Assemble(leaves, hints, options.get());
    }

    // The content of a leaf: a span of the bytes, decoded when asked for.
    PartContent ContentOf(GMimePart *part)
    {
        GMimeDataWrapper *content = g_mime_part_get_content(part);
        GMimeStream *stream = content ? g_mime_data_wrapper_get_stream(content) : nullptr;
        if (!stream)
            return {};
        const auto encoding = SpanEncodingOf(g_mime_data_wrapper_get_encoding(content));
        if (encoding && GMIME_IS_STREAM_MEM(stream) &&
            g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream)) == bytes_.get()) {
            const qint64 size = qint64(bytes_->len);
            const qint64 end = stream->bound_end < 0 ? size : std::min<qint64>(stream->bound_end, size);
            const qint64 shift = file_ ? fileStart_ : 0;
            return PartContent(source_, qsizetype(std::min<qint64>(stream->bound_start, end) + shift),
                               qsizetype(end + shift), *encoding);
        }
        QByteArray decoded;
        if (!DecodeStream(content, buffer_, decoded))
            AddRepair(QStringLiteral("часть архива раскодирована не полностью"));
        return PartContent(std::move(decoded));
    }

    MhtPart PartOf(GMimeObject *object, const QByteArray &rawLocation)
    {
        MhtPart part;
        part.data = ContentOf(GMIME_PART(object));
        part.charset = ParameterOf(object, "charset");
        part.mimeType = ServedMimeType(MimeTypeOf(object), QString::fromLatin1(rawLocation),
                                       [&part] { return part.data.DecodedStart(kSniffedBytes); });
        // Pages are read whole now (their charset, their text): they stay decoded.
        if (IsPageType(part.mimeType))
            part.data = part.data.Kept();
        if (const char *id = g_mime_object_get_content_id(object))
            part.contentId = StripAngles(QString::fromUtf8(id));
        return part;
    }

    ParseResult Assemble(const std::vector<Leaf> &leaves, const RootHints &hints, GMimeParserOptions *options)
    {
        MhtArchive archive;
        archive.sourceBytes = file_ ? 0 : qint64(bytes_->len);
        std::vector<QByteArray> rawLocations;
        archive.parts.reserve(leaves.size());
        for (const Leaf &leaf : leaves) {
            if (clock_.Over())
                return ClockFailure(clock_);
            rawLocations.push_back(RawHeader(leaf.object, "Content-Location"));
            archive.parts.push_back(PartOf(leaf.object, rawLocations.back()));
        }
        archive.root = RootFinder(archive.parts, rawLocations).Find(hints);
        if (archive.root < 0)
            return Failed({ArchiveError::NoPage, QString::number(archive.parts.size())});

        MhtPart &root = archive.parts[size_t(archive.root)];
        const QByteArray page = root.data.Decoded();
        if (IsPageType(root.mimeType))
            root.charset = PageCharset(root.charset, page);
        // Header bytes beyond ASCII are in the charset the page was saved in.
        for (size_t i = 0; i < archive.parts.size(); ++i) {
            if (clock_.Over())
                return ClockFailure(clock_);
            MhtPart &part = archive.parts[i];
            const QString base = DecodeHeader(leaves[i].base, root.charset, options);
            part.location = ResolvedLocation(DecodeHeader(rawLocations[i], root.charset, options), base);
            if (int(i) != archive.root && IsPageType(part.mimeType))
                part.charset = PageCharset(part.charset, part.data.Decoded());
        }
        // What a damaged archive still holds may be a page cut short before its text.
        if (!repairs_.isEmpty() && IsPageType(root.mimeType) && !HasVisibleContent(page, root.charset))
            return Failed({ArchiveError::EmptyPage, repairs_.join(QStringLiteral("; "))});
        archive.repairs = repairs_;
        return archive;
    }

    SourceBytes bytes_;
    const ParseClock &clock_;
    std::shared_ptr<const PartSource> file_;
    qint64 fileStart_;
    std::shared_ptr<const PartSource> source_;                  // what the parts are decoded from
    QByteArray buffer_ = QByteArray(kChunk, Qt::Uninitialized); // for reads of streams not in the bytes
    QStringList repairs_;
};

ArchiveError OpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ArchiveError{ArchiveError::Missing, QString()};
    case ELOOP: return ArchiveError{ArchiveError::Unreadable, QStringLiteral("символьная ссылка ведёт сама на себя")};
    default: return ReadError(error);
    }
}

// Reads what `fd` holds from its position, in large reads, into the bytes
// the parser and then the parts share: one pass over the file and no copy
// of it. Every read happens here, so a read error is reported with its own
// reason. With `keepOpen`, the parts of a large file are read from it again.
ParseResult ReadAndParse(int fd, qint64 sizeHint, bool keepOpen = false)
{
    // A read of unknown length may still bring the largest archive allowed.
    const ParseClock clock(ParseBoundMs(sizeHint > 0 ? sizeHint : kMaxArchiveBytes));
    const qint64 start = keepOpen && sizeHint > kKeptArchiveBytes ? qint64(::lseek(fd, 0, SEEK_CUR)) : -1;
    InitGMimeOnce();
    SourceBytes bytes = NewSourceBytes(std::max<qint64>(sizeHint, kChunk));
    GByteArray *array = bytes.get();
    g_byte_array_set_size(array, guint(std::max<qint64>(sizeHint, kChunk)));
    guint have = 0;
    for (;;) {
        if (have == array->len) {
            if (qint64(array->len) > kMaxArchiveBytes)
                return Failed({ArchiveError::TooLarge, QString::number(array->len)});
            g_byte_array_set_size(array, array->len + guint(kChunk)); // the file grew while it was read
        }
        // In reads of a bounded size, so that an abandoned parse stops soon.
        const ssize_t n = ::read(fd, array->data + have, std::min<guint>(array->len - have, kReadBytes));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failed(ReadError(errno));
        }
        if (n == 0)
            break;
        have += guint(n);
        if (clock.Over())
            return ClockFailure(clock);
    }
    g_byte_array_set_size(array, have);
    if (have == 0)
        return Failed({ArchiveError::Empty, QString()});
    const int own = start >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        return Parse(std::move(bytes), clock).Run();
    return Parse(std::move(bytes), clock, FileSource(own), start).Run();
}

} // namespace

qint64 MhtArchive::HeldBytes() const
{
    qint64 held = sourceBytes;
    for (const MhtPart &part : parts)
        held += part.data.OwnBytes();
    return held;
}

ParseResult ParseArchive(const QByteArray &bytes, qint64 boundMs)
{
    if (bytes.isEmpty())
        return Failed({ArchiveError::Empty, QString()});
    if (bytes.size() > kMaxArchiveBytes)
        return Failed({ArchiveError::TooLarge, QString::number(bytes.size())});
    InitGMimeOnce();
    SourceBytes source = NewSourceBytes(bytes.size());
    g_byte_array_append(source.get(), reinterpret_cast<const guint8 *>(bytes.constData()), guint(bytes.size()));
    const ParseClock clock(boundMs >= 0 ? boundMs : ParseBoundMs(bytes.size()));
    return Parse(std::move(source), clock).Run();
}

ParseResult ParseArchiveDescriptor(int fd)
{
    struct stat info {};
    const qint64 size = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? qint64(info.st_size) : 0;
    return ReadAndParse(fd, size);
}

namespace {

ParseResult ReadArchiveFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe put in the page's place cannot hang us.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Failed(OpenError(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Failed(OpenError(errno));
    if (S_ISDIR(info.st_mode))
        return Failed({ArchiveError::NotAFile, QStringLiteral("folder")});
    if (!S_ISREG(info.st_mode))
        return Failed({ArchiveError::NotAFile, QStringLiteral("special")});
    if (info.st_size == 0)
        return Failed({ArchiveError::Empty, QString()});
    if (info.st_size > kMaxArchiveBytes)
        return Failed({ArchiveError::TooLarge, QString::number(info.st_size)});
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return ReadAndParse(fd, info.st_size, true);
}

const char *KindName(ArchiveError::Kind kind)
{
    static constexpr const char *kNames[] = {"missing",        "not a file",     "unreadable", "empty",    "too large",
                                             "too many parts", "not an archive", "no parts",   "no page",  "empty page",
                                             "too complex",    "too deep",       "too slow",   "abandoned"};
    return size_t(kind) < std::size(kNames) ? kNames[kind] : "?";
}

} // namespace

ParseResult LoadArchiveFile(const QString &path)
{
    ParseResult result = ReadArchiveFile(path);
    if (!ArchiveLog().isInfoEnabled())
        return result;
    if (!result) {
        qCInfo(ArchiveLog).noquote() << path << "refused:" << KindName(result.error().kind) << result.error().detail;
        return result;
    }
    const MhtArchive &archive = result.value();
    qCInfo(ArchiveLog).noquote() << path << "read:" << archive.parts.size() << "parts, the page at"
                                 << archive.parts[size_t(archive.root)].location;
    for (const QString &repair : archive.repairs)
        qCInfo(ArchiveLog).noquote() << path << "repaired:" << repair;
    return result;
}

} // namespace browser
