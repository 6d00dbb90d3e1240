#pragma once

#include <QImage>
#include <QSize>

#include <vector>

namespace skin {

// A piece already drawn at the few sizes it is painted at, so that a repaint
// copies pixels instead of stretching them again. A size is kept the second
// time it is asked for: a window being resized asks for a new size every
// frame, and filling a picture it never asks for again would only cost.
// Kept pictures are bounded in number and bytes (the newest is always kept).
class SizedPictures {
public:
    // The picture kept for `size`; drawn by `draw` (a callable taking the
    // size, returning a QImage) when the size is asked for again; null the
    // first time.
    template <typename Draw>
    const QImage *Find(QSize size, Draw draw)
    {
        if (const QImage *kept = Kept(size))
            return kept;
        if (!SeenBefore(size))
            return nullptr;
        return &Keep(size, draw(size));
    }

private:
    struct Entry {
        QSize size;
        QImage picture;
    };

    const QImage *Kept(QSize size);
    bool SeenBefore(QSize size);
    const QImage &Keep(QSize size, QImage picture);

    std::vector<Entry> kept_; // most recently used first
    std::vector<QSize> seen_; // asked for once, not kept
};

} // namespace skin
