/*
 * Builds skin packages, option texts and small bitmaps as bytes, and writes a skin as a folder. A
 * package is a signature, a count and then members, with each number stored as four little-endian
 * bytes. The raw builder writes the sizes and streams it is given, while the member builder
 * derives both from the data.
 */
#include "skinfixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace fixtures {

QByteArray zlibStream(const QByteArray &data, int level)
{
    // compressBound() gives the worst case for the buffer. compress2() then overwrites `size` with
    // the length really used, and the array is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), level);
    out.resize(qsizetype(size));
    return out;
}

QByteArray int32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray rawPackage(qint32 count, const QList<RawMember> &members, const QByteArray &tail)
{
    // A member is name length, name, unpacked size and zlib stream. The packed length is not
    // stored, so only the stream itself tells where the next member begins.
    QByteArray out = "ASzf" + int32(count);
    for (const RawMember &m : members)
        out += int32(qint32(m.name.size())) + m.name + int32(m.declaredSize) + m.stream;
    return out + tail;
}

QByteArray member(const QByteArray &name, const QByteArray &data)
{
    return int32(qint32(name.size())) + name + int32(qint32(data.size())) + zlibStream(data);
}

QByteArray tinyBitmap(QColor ink, int depth)
{
    QImage image(4, 4, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 255), ink.rgb()});
    image.fill(0);
    // On an indexed image setPixel() takes a palette index: 0 is the magenta ground, 1 the ink.
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x)
            image.setPixel(x, y, 1);
    // Any depth other than 24 leaves the image with its palette.
    if (depth == 24)
        image = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray skinOptions(const QByteArray &version, const QByteArray &moreOptions)
{
    // `moreOptions` continues [GLOBALINFO] unless it opens with a section header of its own.
    return "[GLOBALINFO]\r\nVERSION=" + version + "\r\nMASTERBITMAP=MASTER.BMP\r\n" + moreOptions;
}

QByteArray skinPackage(const QByteArray &version, const QByteArray &moreOptions)
{
    return "ASzf" + int32(2) + member("Options.dat", skinOptions(version, moreOptions)) +
           member("Master.bmp", tinyBitmap());
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile::open() does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void writeSkinFolder(const QString &folder, const QByteArray &version)
{
    writeFile(folder + "/Options.dat", skinOptions(version));
    writeFile(folder + "/Master.bmp", tinyBitmap());
}

} // namespace fixtures
