// Fuzz target: the parser's header and parameter reading with large inputs.
// A short input stands for a big archive: its first two bytes give a count,
// the third where a piece is repeated, the rest is the piece. The piece is
// repeated that many times as parameters of the page's type, as header
// lines of the page, as lines of the archive's own header, or as parts.
#include "archiveprobe.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype kMaxExpanded = qsizetype(24) << 20;

QByteArray Expanded(const uint8_t *data, size_t size)
{
    const int count = 1 + ((data[0] << 8) | data[1]) * 4; // up to 262,141
    const int where = data[2] % 4;
    const QByteArray piece(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const qsizetype each = piece.size() + (where == 3 ? 16 : 2);
    const int times = int(std::min<qsizetype>(count, kMaxExpanded / std::max<qsizetype>(each, 1)));
    QByteArray repeated;
    repeated.reserve(times * each);
    for (int i = 0; i < times; ++i) {
        switch (where) {
        case 0: repeated += piece; break;
        case 1:
        case 2: repeated += piece + "\r\n"; break;
        default: repeated += "--b\r\n" + piece + "\r\n\r\nx\r\n"; break;
        }
    }
    QByteArray top = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n";
    if (where == 2)
        top += repeated;
    QByteArray out = top + "\r\n--b\r\nContent-Type: text/html";
    if (where == 0)
        out += repeated;
    out += "\r\n";
    if (where == 1)
        out += repeated;
    out += "\r\n<p>page</p>\r\n";
    if (where == 3)
        out += repeated;
    return out + "--b--\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    ProbeArchive(Expanded(data, size));
    return 0;
}
