/*
 * Builds the whole container in one growing byte array, with every integer written through
 * AppendInt32. Each member is checked just before it is packed, so the first failure ends the call
 * and the bytes gathered so far are dropped.
 */
#include "skinpackagewriter.h"

#include <QtEndian>

#include <zlib.h>

namespace skin {
namespace {

void AppendInt32(QByteArray &out, qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Latin-1 covers code units up to 0xFF, so a name that passes loses nothing in toLatin1() and
// takes exactly one byte per character.
bool IsEightBit(const QString &name)
{
    for (QChar c : name) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

Result<QByteArray> WriteSkinPackage(const SkinPackage &package)
{
    QByteArray out("ASzf");
    AppendInt32(out, qint32(package.Members().size()));
    for (const SkinPackageMember &member : package.Members()) {
        if (member.name.isEmpty() || member.name.size() > MaxMemberNameLength || !IsEightBit(member.name))
            return Failed(QStringLiteral("member name \"%1\" is empty, too long or not 8-bit").arg(member.name));
        if (member.data.size() > MaxMemberSize)
            return Failed(
                QStringLiteral("member \"%1\" is above the limit of %2 bytes").arg(member.name).arg(MaxMemberSize));

        const QByteArray name = member.name.toLatin1();
        AppendInt32(out, qint32(name.size()));
        out.append(name);
        AppendInt32(out, qint32(member.data.size()));

        // compressBound gives the worst-case size for the buffer. compress2 then overwrites
        // packedSize with the real length, so the append below must use that and not
        // packed.size(), or uninitialised bytes would follow the stream.
        uLongf packedSize = compressBound(uLong(member.data.size()));
        QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
        const int code = compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                                   reinterpret_cast<const Bytef *>(member.data.constData()), uLong(member.data.size()),
                                   Z_DEFAULT_COMPRESSION);
        if (code != Z_OK)
            return Failed(QStringLiteral("zlib could not compress \"%1\" (error %2)").arg(member.name).arg(code));
        out.append(packed.constData(), qsizetype(packedSize));
    }
    return out;
}

} // namespace skin
