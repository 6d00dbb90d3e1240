// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "browser/mhtarchive.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <mutex>

namespace browser {

namespace {

void InitGMimeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

template <class T> struct GObjectDeleter {
    void operator()(T *p) const { if (p) g_object_unref(p); }
};
template <class T> using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
    void operator()(char *p) const { g_free(p); }
};
using GString = std::unique_ptr<char, GFreeDeleter>;

QString StripAngles(QString id)
{
    id = id.trimmed();
    if (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>')))
        id = id.mid(1, id.size() - 2);
    return id;
}

QByteArray MimeTypeOf(GMimeObject *object)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    if (!type)
        return "application/octet-stream";
    GString text(g_mime_content_type_get_mime_type(type));
    return QByteArray(text.get()).toLower();
}

QByteArray ParameterOf(GMimeObject *object, const char *name)
{
    GMimeContentType *type = g_mime_object_get_content_type(object);
    const char *value = type ? g_mime_content_type_get_parameter(type, name) : nullptr;
    return value ? QByteArray(value) : QByteArray();
}

QString HeaderOf(GMimeObject *object, const char *name)
{
    const char *value = g_mime_object_get_header(object, name);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QByteArray DecodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, out.get());
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

void CollectLeaves(GMimeObject *object, std::vector<MhtPart> &parts, int depth)
{
    if (depth > 32)
        return;
    if (GMIME_IS_MULTIPART(object)) {
        auto *multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            CollectLeaves(g_mime_multipart_get_part(multipart, i), parts, depth + 1);
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    MhtPart part;
    part.mimeType = MimeTypeOf(object);
    part.charset = ParameterOf(object, "charset");
    part.location = HeaderOf(object, "Content-Location");
    if (const char *id = g_mime_object_get_content_id(object))
        part.contentId = StripAngles(QString::fromUtf8(id));
    part.data = DecodedContent(GMIME_PART(object));
    parts.push_back(std::move(part));
}

int FindRoot(const std::vector<MhtPart> &parts, const QByteArray &start, const QByteArray &type)
{
    if (!start.isEmpty()) {
        const QString id = StripAngles(QString::fromUtf8(start));
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].contentId.compare(id, Qt::CaseInsensitive) == 0 ||
                parts[i].location == id)
                return int(i);
    }
    const QByteArray wanted = type.toLower().trimmed();
    if (!wanted.isEmpty() && !wanted.startsWith("multipart/")) {
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].mimeType == wanted)
                return int(i);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].mimeType == "text/html" || parts[i].mimeType == "application/xhtml+xml")
            return int(i);
    return -1;
}

} // namespace

ParseResult ParseArchive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return ArchiveError{ArchiveError::Empty, QString()};
    InitGMimeOnce();

    GPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GMimeParserOptions *options = g_mime_parser_options_new();
    const char *fallback[] = {"utf-8", "windows-1251", nullptr};
    g_mime_parser_options_set_fallback_charsets(options, fallback);
    g_mime_parser_options_set_rfc2047_compliance_mode(options, GMIME_RFC_COMPLIANCE_LOOSE);
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options));
    g_mime_parser_options_free(options);
    if (!message)
        return ArchiveError{ArchiveError::NotAnArchive, QString()};

    GMimeObject *top = g_mime_message_get_mime_part(message.get());
    // Bytes without any MIME header are not an archive, whatever GMime makes of them.
    if (!top || (!g_mime_object_get_header(top, "Content-Type") &&
                 !g_mime_object_get_header(GMIME_OBJECT(message.get()), "Content-Type")))
        return ArchiveError{ArchiveError::NotAnArchive, QString()};

    MhtArchive archive;
    CollectLeaves(top, archive.parts, 0);
    archive.root = FindRoot(archive.parts, ParameterOf(top, "start"), ParameterOf(top, "type"));
    if (archive.root < 0)
        return ArchiveError{ArchiveError::NoPage, QString()};
    return archive;
}

ParseResult LoadArchiveFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ArchiveError{ArchiveError::Missing, QString()};
    if (!info.isFile())
        return ArchiveError{ArchiveError::NotAFile, QString()};
    if (info.size() > kMaxArchiveBytes)
        return ArchiveError{ArchiveError::TooLarge, QString::number(info.size())};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ArchiveError{ArchiveError::Unreadable, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ArchiveError{ArchiveError::Unreadable, file.errorString()};
    return ParseArchive(bytes);
}

} // namespace browser
