// GLib headers use "signals" as a name, so they come before any Qt header defines it.
#include <gmime/gmime.h>

#include "archive_parts.h"

#include <QFile>

namespace {

// Flattens a web archive into a list of leaf parts and picks the one that is the page. readArchive
// holds the whole file in memory, has GMime build the entity tree, then runs collectLeaves and
// findRoot over it before releasing the tree. The results are Qt copies, so nothing returned
// points into GMime's memory. initArchiveReader has to come before the first read.
QByteArray mimeTypeOf(GMimeObject *object)
{
    char *type = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(object));
    QByteArray result = QByteArray(type).toLower();
    g_free(type);
    return result;
}

void collectLeaves(GMimeObject *object, QList<ArchivePart> &parts)
{
    // Containers add no entry of their own; recursing in order keeps the leaves in file order,
    // which findRoot relies on for "first".
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart *multipart = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            collectLeaves(g_mime_multipart_get_part(multipart, i), parts);
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    ArchivePart part;
    part.mimeType = mimeTypeOf(object);
    part.charset = g_mime_object_get_content_type_parameter(object, "charset");
    part.location = QString::fromUtf8(g_mime_part_get_content_location(GMIME_PART(object)));
    part.contentId = QString::fromUtf8(g_mime_object_get_content_id(object));
    if (GMIME_IS_TEXT_PART(object)) {
        char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
        part.text = QString::fromUtf8(text);
        g_free(text);
    }
    parts.append(part);
}

qsizetype findRoot(GMimeObject *top, const QList<ArchivePart> &parts)
{
    QString start = QString::fromUtf8(g_mime_object_get_content_type_parameter(top, "start"));
    // "<page@x>" becomes "page@x", the form in which contentId is stored.
    if (start.startsWith(QLatin1Char('<')) && start.endsWith(QLatin1Char('>')))
        start = start.mid(1, start.size() - 2);
    const QByteArray type = QByteArray(g_mime_object_get_content_type_parameter(top, "type")).toLower();
    const QByteArray wanted = type.isEmpty() ? QByteArray("text/html") : type;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A given start decides alone: if no part has that ID the result is -1, with no fallback
        // to the type.
        if (start.isEmpty() ? parts[i].mimeType == wanted : parts[i].contentId == start)
            return i;
    }
    return -1;
}

} // namespace

void initArchiveReader() { g_mime_init(); }

void shutdownArchiveReader() { g_mime_shutdown(); }

Archive readArchive(const QString &path)
{
    Archive archive;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        archive.error = file.errorString();
        return archive;
    }
    archive.raw = file.readAll();

    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(archive.raw.constData(), size_t(archive.raw.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    GMimeObject *top = g_mime_parser_construct_part(parser, nullptr);
    g_object_unref(parser);
    if (!top) {
        archive.error = QStringLiteral("GMime found no MIME entity");
        return archive;
    }
    archive.topType = mimeTypeOf(top);
    collectLeaves(top, archive.parts);
    // The root can be -1 while error stays empty, so callers check it before indexing parts.
    archive.root = findRoot(top, archive.parts);
    g_object_unref(top);
    return archive;
}
