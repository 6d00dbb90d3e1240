/*
 * Reduces an image to 256 colours, with index 0 reserved for magenta. toIndexedWithMagenta counts
 * the other colours, uses them unchanged if they fit in the remaining 255 entries and otherwise
 * has medianCut choose 255 averages. A second pass over the pixels then maps each one through
 * nearest. The order of the palette matters, because nearest relies on magenta being first.
 */
#include "palette.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr QRgb Magenta = 0xFFFF00FF;
constexpr int PaletteSize = 256;

// One distinct colour and the number of pixels that have it.
struct Weighted {
    QRgb color;
    qint64 count;
};

int channel(QRgb c, int which) { return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c); }

struct Box {
    QList<Weighted> colors;

    // Returns the channel with the largest spread and puts that spread in range. On a tie the
    // earlier of red, green and blue wins.
    int widestChannel(int *range) const
    {
        int best = 0;
        *range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const Weighted &w : colors) {
                lo = std::min(lo, channel(w.color, ch));
                hi = std::max(hi, channel(w.color, ch));
            }
            if (hi - lo > *range) {
                *range = hi - lo;
                best = ch;
            }
        }
        return best;
    }

    // Mean weighted by pixel count; adding half the total rounds to nearest. Value 1 once and
    // value 2 twice sum to 5, and (5 + 1) / 3 gives 2. The box must not be empty, or total would
    // be zero.
    QRgb average() const
    {
        qint64 sum[3] = {0, 0, 0}, total = 0;
        for (const Weighted &w : colors) {
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(w.color, ch) * w.count;
            total += w.count;
        }
        return qRgb(int((sum[0] + total / 2) / total), int((sum[1] + total / 2) / total),
                    int((sum[2] + total / 2) / total));
    }
};

// Starts with all colours in one box and keeps splitting until there are enough boxes or none can
// be split. Each box then gives one palette entry, its average.
QList<QRgb> medianCut(QList<Weighted> colors, int wanted)
{
    QList<Box> boxes{Box{std::move(colors)}};
    while (boxes.size() < wanted) {
        // Split the box with the widest spread that can still be split.
        int pick = -1, pickRange = 0, pickChannel = 0;
        for (int i = 0; i < boxes.size(); ++i) {
            int range = 0;
            const int ch = boxes[i].widestChannel(&range);
            if (boxes[i].colors.size() > 1 && range > pickRange) {
                pick = i;
                pickRange = range;
                pickChannel = ch;
            }
        }
        if (pick < 0)
            break;
        QList<Weighted> &list = boxes[pick].colors;
        // Equal channel values fall back to the whole colour, so the order, and with it the cut,
        // does not depend on how the sort treats ties.
        std::sort(list.begin(), list.end(), [&](const Weighted &a, const Weighted &b) {
            const int ca = channel(a.color, pickChannel), cb = channel(b.color, pickChannel);
            return ca != cb ? ca < cb : a.color < b.color;
        });
        qint64 total = 0;
        for (const Weighted &w : list)
            total += w.count;
        // Cuts where the lower part reaches half the pixels. Counts 5,1,1,1 cut after the first
        // colour; 1,1,1,5 cut before the last. The bounds of cut leave at least one colour on each
        // side.
        qint64 running = 0;
        qsizetype cut = 1;
        for (; cut < list.size() - 1; ++cut) {
            running += list[cut - 1].count;
            if (running * 2 >= total)
                break;
        }
        Box upper{list.mid(cut)};
        list.resize(cut);
        boxes.append(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box &box : boxes)
        palette.append(box.average());
    return palette;
}

// Begins at index 1 so that an ordinary colour is never given magenta's index. The weights make
// green differences count most and blue least. The largest distance, 9 * 255 * 255 = 585225, fits
// an int.
int nearest(const QList<QRgb> &palette, QRgb c)
{
    int best = 1;
    int bestDistance = INT_MAX;
    for (int i = 1; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                  db = qBlue(c) - qBlue(palette[i]);
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

QImage toIndexedWithMagenta(const QImage &source)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Only exact magenta is the key; a shade one step away counts as an ordinary colour.
            // The OR sets the alpha byte so that it cannot affect the comparison or split one
            // colour into two keys.
            if ((line[x] | 0xFF000000) != Magenta)
                ++histogram[line[x] | 0xFF000000];
        }
    }
    QList<Weighted> colors;
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        colors.append({it.key(), it.value()});
    // QHash order varies between runs; sorting keeps the output byte for byte the same.
    std::sort(colors.begin(), colors.end(), [](const Weighted &a, const Weighted &b) { return a.color < b.color; });

    QList<QRgb> palette{Magenta};
    if (colors.size() < PaletteSize) {
        for (const Weighted &w : colors)
            palette.append(w.color);
    } else if (!colors.isEmpty()) {
        palette.append(medianCut(colors, PaletteSize - 1));
    }
    // This black filler is not picked by nearest: it is added only when the colours fit, and then
    // each has an exact match earlier in the list.
    while (palette.size() < PaletteSize)
        palette.append(qRgb(0, 0, 0));

    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    // fill() leaves the row padding alone, and the BMP writer copies it out.
    std::memset(indexed.bits(), 0, size_t(indexed.sizeInBytes()));
    // Remembers the index per colour, so the search through the palette runs once for each
    // distinct colour instead of for each pixel.
    QHash<QRgb, int> cache;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = in[x] | 0xFF000000;
            if (c == Magenta) {
                out[x] = 0;
                continue;
            }
            auto found = cache.constFind(c);
            if (found == cache.cend())
                found = cache.insert(c, nearest(palette, c));
            out[x] = uchar(*found);
        }
    }
    return indexed;
}
