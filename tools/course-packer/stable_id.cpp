/*
 * Derives identifiers from SHA-256 digests of the seed. The other functions draw on stableBytes,
 * so a change there alters every identifier.
 */
#include "stable_id.h"

#include <QCryptographicHash>

namespace {

QByteArray stableBytes(const QByteArray &seed, int length)
{
    QByteArray bytes;
    // A digest gives 32 bytes; the round number in the input makes each further block differ.
    for (int round = 0; bytes.size() < length; ++round)
        bytes += QCryptographicHash::hash(seed + '#' + QByteArray::number(round), QCryptographicHash::Sha256);
    return bytes.left(length);
}

} // namespace

QByteArray stableHex(const QByteArray &seed, int length)
{
    // Rounded up for odd lengths: 5 digits need 3 bytes, and the sixth digit is cut off.
    return stableBytes(seed, (length + 1) / 2).toHex().toUpper().left(length);
}

QByteArray stableAlnum(const QByteArray &seed, int length)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray out;
    for (const char b : stableBytes(seed, length))
        out += alphabet[uchar(b) % 62];
    return out;
}

QByteArray stableUuid(const QByteArray &seed)
{
    const QByteArray hex = stableHex(seed, 32).toLower();
    return hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20);
}
