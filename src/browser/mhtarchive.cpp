// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "browser/mhtarchive.h"

#include "browser/charsets.h"
#include "browser/headerrepair.h"
#include "browser/pagecontent.h"
#include "browser/parttypes.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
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

constexpr qsizetype kChunk = 64 * 1024;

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

// Lines that start with "--": the most parts the archive can have.
qint64 CountDelimiterLines(const QByteArray &bytes)
{
    qint64 count = bytes.startsWith("--") ? 1 : 0;
    const char *at = bytes.constData(), *end = at + bytes.size();
    while ((at = static_cast<const char *>(::memmem(at, size_t(end - at), "\n--", 3))) != nullptr) {
        ++count;
        at += 3;
    }
    return count;
}

// A leaf's content, transfer-decoded; false on a read error.
bool DecodeContent(GMimePart *part, QByteArray &buffer, QByteArray &out)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return true;
    GMimeStream *stream = g_mime_data_wrapper_get_stream(content);
    if (!stream || g_mime_stream_reset(stream) < 0)
        return stream == nullptr;
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    const gint64 length = g_mime_stream_length(stream);
    const bool encoded = encoding == GMIME_CONTENT_ENCODING_BASE64 ||
                         encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
                         encoding == GMIME_CONTENT_ENCODING_UUENCODE;
    GMimeEncoding state;
    if (encoded)
        g_mime_encoding_init_decode(&state, encoding);
    // The most a chunk can decode to: base64 shrinks, the others never grow.
    const bool base64 = encoding == GMIME_CONTENT_ENCODING_BASE64;
    auto most = [base64](qint64 size) { return qsizetype(base64 ? (size + 4) / 4 * 3 + 3 : size + 3); };
    // Room for all of it at once, so that neither growing nor trimming copies it.
    qsizetype at = 0;
    out.resize(length > 0 ? most(length) + 16 : 0);
    const bool ok = ReadAll(stream, buffer, [&](const char *data, size_t size) {
        if (out.size() < at + most(qint64(size)))
            out.resize(at + most(qint64(size)) + kChunk);
        if (!encoded) {
            std::memcpy(out.data() + at, data, size);
            at += qsizetype(size);
            return;
        }
        at += qsizetype(g_mime_encoding_step(&state, data, size, out.data() + at));
    });
    if (encoded) {
        out.resize(std::max(out.size(), at + qsizetype(g_mime_encoding_outlen(&state, 0)) + 16));
        at += qsizetype(g_mime_encoding_flush(&state, nullptr, 0, out.data() + at));
    }
    out.truncate(at);
    if (out.capacity() > out.size() + out.size() / 8 + 4096)
        out.squeeze();
    return ok;
}

struct Leaf {
    GMimeObject *object;
    QByteArray base; // Content-Base in force, as written
};

void CollectLeaves(GMimeObject *object, QByteArray base, std::vector<Leaf> &leaves, int depth)
{
    if (depth > 32)
        return;
    const QByteArray ownBase = RawHeader(object, "Content-Base");
    if (!ownBase.isEmpty())
        base = ownBase;
    if (GMIME_IS_MULTIPART(object)) {
        auto *multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            CollectLeaves(g_mime_multipart_get_part(multipart, i), base, leaves, depth + 1);
        return;
    }
    if (GMIME_IS_PART(object))
        leaves.push_back({object, base});
}

struct RootHints {
    QByteArray start;    // start= of the top part
    QByteArray type;     // type= of the top part
    QByteArray snapshot; // Snapshot-Content-Location of the message
};

int FindRoot(const std::vector<MhtPart> &parts, const std::vector<QByteArray> &rawLocations, const RootHints &hints)
{
    if (!hints.start.isEmpty()) {
        const QString id = StripAngles(QString::fromUtf8(hints.start));
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].contentId.compare(id, Qt::CaseInsensitive) == 0 || QString::fromUtf8(rawLocations[i]) == id)
                return int(i);
    }
    if (!hints.snapshot.isEmpty()) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (rawLocations[i] == hints.snapshot && IsPageType(parts[i].mimeType))
                return int(i);
    }
    const QByteArray wanted = hints.type.toLower();
    if (!wanted.isEmpty() && !wanted.startsWith("multipart/")) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].mimeType == wanted)
                return int(i);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        if (IsPageType(parts[i].mimeType))
            return int(i);
    // No page: what the view can still show on its own.
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].mimeType.startsWith("image/") || parts[i].mimeType == "text/plain")
            return int(i);
    return -1;
}

QString ResolvedLocation(const QString &location, const QString &base)
{
    if (location.isEmpty() || base.isEmpty())
        return location;
    QString fixed = location;
    fixed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(fixed, QUrl::TolerantMode);
    if (!url.isRelative())
        return location;
    QString fixedBase = base;
    fixedBase.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl baseUrl(fixedBase, QUrl::TolerantMode);
    return baseUrl.isRelative() ? location : baseUrl.resolved(url).toString();
}

class Parse {
public:
    // `bytes` are what the memory stream `source` reads: counted and looked at in place.
    Parse(GMimeStream *source, const QByteArray &bytes) : source_(source), bytes_(bytes) {}

    ParseResult Run()
    {
        const qint64 delimiters = CountDelimiterLines(bytes_);
        if (delimiters > kMaxDelimiterLines)
            return ArchiveError{ArchiveError::TooManyParts, QString::number(delimiters)};
        const QByteArray prefix =
            QByteArray::fromRawData(bytes_.constData(), std::min<qsizetype>(bytes_.size(), kRepairPrefixBytes));
        if (prefix.trimmed().isEmpty())
            return ArchiveError{ArchiveError::Empty, QString()};

        if (auto repair = RepairTopHeader(prefix)) {
            repairs_ = repair->notes;
            GPtr<GMimeStream> stream(g_mime_stream_cat_new());
            GPtr<GMimeStream> header(
                g_mime_stream_mem_new_with_buffer(repair->header.constData(), size_t(repair->header.size())));
            GPtr<GMimeStream> body(g_mime_stream_substream(source_, repair->bodyStart, -1));
            g_mime_stream_cat_add_source(GMIME_STREAM_CAT(stream.get()), header.get());
            g_mime_stream_cat_add_source(GMIME_STREAM_CAT(stream.get()), body.get());
            return ParseFrom(stream.get(), body.get());
        }
        return ParseFrom(source_, source_);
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

    // `last` reads the end of the original bytes for `stream`.
    ParseResult ParseFrom(GMimeStream *stream, GMimeStream *last)
    {
        std::unique_ptr<GMimeParserOptions, OptionsDeleter> options(g_mime_parser_options_new());
        const char *fallback[] = {"utf-8", kFallbackCharset, nullptr};
        g_mime_parser_options_set_fallback_charsets(options.get(), fallback);
        g_mime_parser_options_set_rfc2047_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_parameter_compliance_mode(options.get(), GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_warning_callback(options.get(), &Parse::OnWarning, this);

        GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
        g_mime_parser_set_persist_stream(parser.get(), TRUE);
        GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
        // The bytes are in memory, read whole before: a parser that stops short
        // of their end gave up on damage, which no disk caused. What it found is shown.
        if (g_mime_stream_tell(last) < qint64(bytes_.size()))
            AddRepair(QStringLiteral("архив разобран не до конца"));
        if (!message)
            return ArchiveError{ArchiveError::NotAnArchive, QString()};
        GMimeObject *top = g_mime_message_get_mime_part(message.get());
        // Bytes without any MIME header are not an archive, whatever GMime makes of them.
        if (!top || (!g_mime_object_get_header(top, "Content-Type") &&
                     !g_mime_object_get_header(GMIME_OBJECT(message.get()), "Content-Type")))
            return ArchiveError{ArchiveError::NotAnArchive, QString()};

        std::vector<Leaf> leaves;
        CollectLeaves(top, RawHeader(GMIME_OBJECT(message.get()), "Content-Base"), leaves, 0);
        if (leaves.empty()) {
            const QByteArray boundary = ParameterOf(top, "boundary");
            return ArchiveError{ArchiveError::NoParts, QString::fromUtf8(boundary)};
        }

        MhtArchive archive;
        std::vector<QByteArray> rawLocations;
        archive.parts.reserve(leaves.size());
        for (const Leaf &leaf : leaves) {
            MhtPart part;
            if (!DecodeContent(GMIME_PART(leaf.object), buffer_, part.data))
                AddRepair(QStringLiteral("часть архива раскодирована не полностью"));
            rawLocations.push_back(RawHeader(leaf.object, "Content-Location"));
            part.charset = ParameterOf(leaf.object, "charset");
            part.mimeType =
                ServedMimeType(MimeTypeOf(leaf.object), QString::fromLatin1(rawLocations.back()), part.data);
            if (const char *id = g_mime_object_get_content_id(leaf.object))
                part.contentId = StripAngles(QString::fromUtf8(id));
            archive.parts.push_back(std::move(part));
        }

        const RootHints hints{ParameterOf(top, "start"), ParameterOf(top, "type"),
                              RawHeader(GMIME_OBJECT(message.get()), "Snapshot-Content-Location")};
        archive.root = FindRoot(archive.parts, rawLocations, hints);
        if (archive.root < 0)
            return ArchiveError{ArchiveError::NoPage, QString::number(archive.parts.size())};

        MhtPart &root = archive.parts[size_t(archive.root)];
        if (IsPageType(root.mimeType))
            root.charset = PageCharset(root.charset, root.data);
        // Header bytes beyond ASCII are in the charset the page was saved in.
        const QByteArray headerCharset = root.charset;
        for (size_t i = 0; i < archive.parts.size(); ++i) {
            MhtPart &part = archive.parts[i];
            const QString base = DecodeHeader(leaves[i].base, headerCharset, options.get());
            part.location = ResolvedLocation(DecodeHeader(rawLocations[i], headerCharset, options.get()), base);
            if (int(i) != archive.root && IsPageType(part.mimeType))
                part.charset = PageCharset(part.charset, part.data);
        }
        // What a damaged archive still holds may be a page cut short before its text.
        if (!repairs_.isEmpty() && IsPageType(root.mimeType) && !HasVisibleContent(root.data, root.charset))
            return ArchiveError{ArchiveError::EmptyPage, repairs_.join(QStringLiteral("; "))};
        archive.repairs = repairs_;
        return archive;
    }

    GMimeStream *source_;
    const QByteArray &bytes_;
    QByteArray buffer_ = QByteArray(kChunk, Qt::Uninitialized); // for every read of this parse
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

// Reads what `fd` holds from its position, in large reads, into the buffer
// the parser then owns: one pass over the file and no copy of it. Every
// read happens here, so a read error is reported with its own reason.
ParseResult ReadAndParse(int fd, qint64 sizeHint)
{
    InitGMimeOnce();
    GByteArray *array = g_byte_array_sized_new(guint(std::max<qint64>(sizeHint, kChunk)));
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(array));
    g_byte_array_set_size(array, guint(std::max<qint64>(sizeHint, kChunk)));
    guint have = 0;
    for (;;) {
        if (have == array->len) {
            if (qint64(array->len) > kMaxArchiveBytes)
                return ArchiveError{ArchiveError::TooLarge, QString::number(array->len)};
            g_byte_array_set_size(array, array->len + guint(kChunk)); // the file grew while it was read
        }
        const ssize_t n = ::read(fd, array->data + have, array->len - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ReadError(errno);
        }
        if (n == 0)
            break;
        have += guint(n);
    }
    g_byte_array_set_size(array, have);
    if (have == 0)
        return ArchiveError{ArchiveError::Empty, QString()};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(array->data), qsizetype(have));
    return Parse(stream.get(), bytes).Run();
}

} // namespace

ParseResult ParseArchive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return ArchiveError{ArchiveError::Empty, QString()};
    if (bytes.size() > kMaxArchiveBytes)
        return ArchiveError{ArchiveError::TooLarge, QString::number(bytes.size())};
    InitGMimeOnce();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    return Parse(stream.get(), bytes).Run();
}

ParseResult ParseArchiveDescriptor(int fd)
{
    struct stat info {};
    const qint64 size = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? qint64(info.st_size) : 0;
    return ReadAndParse(fd, size);
}

ParseResult LoadArchiveFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe put in the page's place cannot hang us.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return OpenError(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return OpenError(errno);
    if (S_ISDIR(info.st_mode))
        return ArchiveError{ArchiveError::NotAFile, QStringLiteral("folder")};
    if (!S_ISREG(info.st_mode))
        return ArchiveError{ArchiveError::NotAFile, QStringLiteral("special")};
    if (info.st_size == 0)
        return ArchiveError{ArchiveError::Empty, QString()};
    if (info.st_size > kMaxArchiveBytes)
        return ArchiveError{ArchiveError::TooLarge, QString::number(info.st_size)};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return ReadAndParse(fd, info.st_size);
}

} // namespace browser
