// Reading, parsing and indexing an archive, in MB/s of the file, beside
// GMime's own parse of the same bytes from memory, run by run in turn, for a
// 1 MB, a 10 MB and a 200 MB archive. Parts are decoded when they are asked
// for, so the baseline decodes none either; a second row of each size sets
// the parse beside GMime's with every part decoded, as opening a page with
// all its pictures asks for.
// GMime first: its headers use a word that Qt defines as a macro.
#include <gmime/gmime.h>

#include "benchsupport.h"
#include "benchtable.h"

#include "browser/serving/archivestore.h"
#include "archive/mhtarchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int kPictureBytes = 40 * 1024;

// An office-style page with pictures of random bytes, base64 in 76-column lines.
qint64 WriteArchive(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const int pictures = int(std::max<qint64>(1, size / (kPictureBytes * 4 / 3)));
    QByteArray html = "<html><body>";
    for (int i = 0; i < pictures; ++i)
        html += "<img src=\"page.files/p" + QByteArray::number(i) + ".png\">";
    html += "</body></html>";
    file.write("MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"B\"\r\n\r\n"
               "--B\r\nContent-Location: file:///C:/P/page.htm\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" +
               html + "\r\n");
    QRandomGenerator random(7);
    QByteArray bytes(kPictureBytes, Qt::Uninitialized);
    for (int i = 0; i < pictures; ++i) {
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        WritePicturePart(file, "file:///C:/P/page.files/p" + QByteArray::number(i) + ".png", bytes);
    }
    file.write("--B--\r\n");
    return file.size();
}

void DecodeAll(GMimeObject *, GMimeObject *part, gpointer)
{
    if (!GMIME_IS_PART(part))
        return;
    GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(part));
    if (!content)
        return;
    GMimeStream *out = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, out);
    g_object_unref(out);
}

// GMime alone: the bytes already in memory, parsed, every part decoded when `decode`.
double GMimeSeconds(const QByteArray &bytes, bool decode)
{
    QElapsedTimer clock;
    clock.start();
    GByteArray *array = g_byte_array_sized_new(guint(bytes.size()));
    g_byte_array_append(array, reinterpret_cast<const guint8 *>(bytes.constData()), guint(bytes.size()));
    GMimeStream *stream = g_mime_stream_mem_new_with_byte_array(array);
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        if (decode)
            g_mime_message_foreach(message, DecodeAll, nullptr);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return clock.nsecsElapsed() / 1e9;
}

// Ours: the file read, parsed, and its parts indexed; then every part decoded when `decode`.
double OursSeconds(const QString &path, bool decode)
{
    QElapsedTimer clock;
    clock.start();
    browser::ParseResult result = browser::LoadArchiveFile(path);
    if (!result)
        return NAN;
    const auto parsed = browser::MakeParsedArchive(path, std::move(result).value());
    if (decode)
        for (const browser::MhtPart &part : parsed->archive.parts)
            part.data.Decoded();
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_mime_init();
    QTemporaryDir dir;
    BenchTable table("bench_parse_speed (MB/s of the file; baseline: GMime's parse from memory)");
    for (const int megabytes : {1, 10, 200}) {
        const QString path = dir.path() + QStringLiteral("/a%1.mht").arg(megabytes);
        const qint64 size = WriteArchive(path, qint64(megabytes) << 20);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const int runs = megabytes >= 200 ? 5 : megabytes >= 10 ? 20 : 50; // a small one is over in a millisecond
        const double megabytesOfFile = double(size) / (1 << 20);
        std::vector<double> ours, baseline, oursDecoded, baselineDecoded;
        for (int run = 0; run < runs; ++run) {
            ours.push_back(megabytesOfFile / OursSeconds(path, false));
            baseline.push_back(megabytesOfFile / GMimeSeconds(bytes, false));
            oursDecoded.push_back(megabytesOfFile / OursSeconds(path, true));
            baselineDecoded.push_back(megabytesOfFile / GMimeSeconds(bytes, true));
        }
        const std::string archive = std::to_string(megabytes) + " MB archive";
        table.Add("read + parse + index, " + archive, "MB/s", ours, baseline, {Target::RatioAtLeast, 0.8});
        table.Add("  and every part decoded, " + archive, "MB/s", oursDecoded, baselineDecoded, {Target::None, 0});
    }
    table.Print();
    table.WriteTsv(QCoreApplication::applicationDirPath().toStdString() + "/bench_parse_speed.tsv");
    return 0;
}
