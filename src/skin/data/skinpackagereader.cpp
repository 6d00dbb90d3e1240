/*
 * Unpacks a packed skin from memory: a signature and a member count, then for each member a name
 * length, name, unpacked size and zlib stream. A cursor moves through the bytes, and lengths are
 * checked against what remains before they are used. The package stores no compressed size, so
 * inflating a member is also what tells where the next one begins. The first fault ends the read
 * with a message giving the member and its offset, and no partial package is returned.
 */
#include "skinpackagereader.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace skin {
namespace {

// Smallest member: 4-byte name length, 1-byte name, 4-byte size, 8-byte zlib stream.
constexpr qsizetype MinMemberBytes = 4 + 1 + 4 + 8;
constexpr qsizetype FirstInflateChunk = qsizetype(64) * 1024;

// A read position over bytes it does not own. Here and Skip check nothing, so callers compare with
// Remaining first.
class Cursor {
public:
    explicit Cursor(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype Position() const { return pos_; }
    qsizetype Remaining() const { return bytes_.size() - pos_; }
    const char *Here() const { return bytes_.data() + pos_; }
    void Skip(qsizetype count) { pos_ += count; }

    // On too few bytes the position stays where it was.
    std::optional<qint32> ReadInt32()
    {
        if (Remaining() < 4)
            return std::nullopt;
        const qint32 value = qFromLittleEndian<qint32>(Here());
        pos_ += 4;
        return value;
    }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

// An empty error means success; consumed is set only in that case, while data may hold partial
// output after a failure.
struct InflateResult {
    QByteArray data;
    qsizetype consumed = 0;
    QString error;
};

// Ties zlib's inflate state to a scope, so the early returns in InflateExactly release it. It
// cannot be copied, because two owners would end the same state. The zeroed stream also selects
// zlib's default allocator.
class InflateStream {
public:
    InflateStream() { ok_ = inflateInit(&stream_) == Z_OK; }
    ~InflateStream() { inflateEnd(&stream_); }
    InflateStream(const InflateStream &) = delete;
    InflateStream &operator=(const InflateStream &) = delete;

    bool Ok() const { return ok_; }
    z_stream &Get() { return stream_; }

private:
    z_stream stream_{};
    bool ok_ = false;
};

QString ZlibMessage(const z_stream &stream, int code)
{
    if (stream.msg)
        return QString::fromLatin1(stream.msg);
    return QStringLiteral("zlib error %1").arg(code);
}

// Inflates one zlib stream that must give exactly `expected` bytes. The buffer
// grows with the output (never past expected + 1), so a stream that claims a
// large size but holds little costs little.
InflateResult InflateExactly(const char *input, qsizetype available, qsizetype expected)
{
    InflateResult result;
    InflateStream inflater;
    if (!inflater.Ok()) {
        result.error = QStringLiteral("zlib could not be set up");
        return result;
    }
    z_stream &zs = inflater.Get();
    // zlib counts input in a uInt, so a larger remainder is clamped rather than wrapped.
    const uInt inputSize = uInt(std::min<qsizetype>(available, UINT_MAX));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input));
    zs.avail_in = inputSize;

    // One byte more than expected reveals a stream that inflates to more.
    const qsizetype limit = expected + 1;
    QByteArray &out = result.data;
    // With 100000 bytes expected the limit is 100001: the buffer starts at 65536 and its next size
    // is 100001, not the doubled 131072. For 0 expected it is a single byte, which still gives
    // zlib somewhere to write.
    out.resize(std::min(limit, FirstInflateChunk));
    qsizetype produced = 0;

    for (;;) {
        if (produced == out.size()) {
            // A full buffer at the limit means the extra byte was written, so the stream holds
            // more than declared.
            if (out.size() == limit) {
                result.error = QStringLiteral("inflates to more than the %1 bytes declared").arg(expected);
                return result;
            }
            out.resize(std::min(limit, out.size() * 2));
        }
        // Set again on each round because the resize may have moved the buffer.
        zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        zs.avail_out = uInt(out.size() - produced);
        const int code = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;

        if (code == Z_STREAM_END)
            break;
        if (code == Z_OK)
            continue; // zlib made progress
        // All input is used up and zlib still wants more, so the stream has no proper end.
        if (code == Z_BUF_ERROR && zs.avail_in == 0) {
            result.error = QStringLiteral("stream is truncated");
            return result;
        }
        if (code == Z_BUF_ERROR && zs.avail_out == 0)
            continue; // output full: grown at the top of the loop
        result.error = QStringLiteral("stream is damaged (%1)").arg(ZlibMessage(zs, code));
        return result;
    }

    // A stream can end exactly on the extra byte and leave the loop normally, so the excess is
    // tested here as well.
    if (produced > expected) {
        result.error = QStringLiteral("inflates to more than the %1 bytes declared").arg(expected);
        return result;
    }
    if (produced < expected) {
        result.error = QStringLiteral("inflates to %1 bytes, %2 declared").arg(produced).arg(expected);
        return result;
    }
    // Drops the spare byte and any unused part of the first chunk.
    out.resize(produced);
    // What zlib left unread belongs to the next member, so the caller must advance by just this
    // much.
    result.consumed = qsizetype(inputSize - zs.avail_in);
    return result;
}

} // namespace

Result<SkinPackage> ReadSkinPackage(QByteArrayView bytes)
{
    Cursor cursor(bytes);
    // Four bytes of signature and four of count; this check is what allows the count below to be
    // dereferenced without a test.
    if (cursor.Remaining() < 8)
        return Failed(QStringLiteral("package is %1 bytes, too short for its header").arg(bytes.size()));
    if (QByteArrayView(cursor.Here(), 4) != QByteArrayView("ASzf"))
        return Failed(QStringLiteral("package does not start with the signature \"ASzf\""));
    cursor.Skip(4);

    const qint32 count = *cursor.ReadInt32();
    if (count < 0)
        return Failed(QStringLiteral("negative member count %1").arg(count));
    // Bounds the count before it is used to reserve memory: with 170 bytes left, at most 170 / 17
    // = 10 members are accepted.
    if (count > cursor.Remaining() / MinMemberBytes)
        return Failed(QStringLiteral("member count %1 cannot fit in the %2 bytes that follow")
                          .arg(count)
                          .arg(cursor.Remaining()));

    QList<SkinPackageMember> members;
    members.reserve(count);
    qsizetype total = 0;
    for (qint32 index = 1; index <= count; ++index) {
        const QString where =
            QStringLiteral("member %1 of %2 at offset %3: ").arg(index).arg(count).arg(cursor.Position());

        const std::optional<qint32> nameLength = cursor.ReadInt32();
        if (!nameLength)
            return Failed(where + QStringLiteral("name length runs past the end"));
        if (*nameLength <= 0 || *nameLength > MaxMemberNameLength)
            return Failed(
                where +
                QStringLiteral("name length %1 is not between 1 and %2").arg(*nameLength).arg(MaxMemberNameLength));
        // Must come before the name is built, since the cursor would otherwise read beyond its
        // bytes.
        if (*nameLength > cursor.Remaining())
            return Failed(where + QStringLiteral("name of %1 bytes runs past the end").arg(*nameLength));
        const QString name = QString::fromLatin1(cursor.Here(), *nameLength);
        cursor.Skip(*nameLength);

        const std::optional<qint32> size = cursor.ReadInt32();
        if (!size)
            return Failed(where + QStringLiteral("unpacked size runs past the end"));
        if (*size < 0)
            return Failed(where + QStringLiteral("negative unpacked size %1").arg(*size));
        if (*size > MaxMemberSize)
            return Failed(where +
                          QStringLiteral("unpacked size %1 is above the limit of %2").arg(*size).arg(MaxMemberSize));
        // The declared sizes are summed before inflating, so a package over the cap is refused
        // without unpacking the member that exceeds it. InflateExactly then holds the stream to
        // its declared size.
        total += *size;
        if (total > MaxSkinSize)
            return Failed(where + QStringLiteral("the members add up to more than %1 bytes").arg(MaxSkinSize));
        // Even a member of 0 bytes needs a zlib stream, so running out of input here is an error.
        if (cursor.Remaining() == 0)
            return Failed(where + QStringLiteral("zlib stream is missing"));

        InflateResult inflated = InflateExactly(cursor.Here(), cursor.Remaining(), *size);
        if (!inflated.error.isEmpty())
            return Failed(where + QStringLiteral("\"%1\" ").arg(name) + inflated.error);
        cursor.Skip(inflated.consumed);
        members.append({name, std::move(inflated.data)});
    }

    // The members must account for the whole input; leftover bytes make the package damaged.
    if (cursor.Remaining() != 0)
        return Failed(QStringLiteral("%1 trailing bytes after the last member").arg(cursor.Remaining()));
    return SkinPackage(std::move(members));
}

} // namespace skin
