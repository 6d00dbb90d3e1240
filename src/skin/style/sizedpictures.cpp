#include "skin/style/sizedpictures.h"

#include <algorithm>

namespace skin {
namespace {

// A window's pieces at one size each with a few states to spare; the bytes
// of a maximised window's frame, at most.
constexpr size_t kMaxKept = 8;
constexpr qsizetype kMaxKeptBytes = qsizetype(16) * 1024 * 1024;
constexpr size_t kMaxSeen = 8;

} // namespace

const QImage *SizedPictures::Kept(QSize size)
{
    const auto found = std::find_if(kept_.begin(), kept_.end(), [size](const Entry &e) { return e.size == size; });
    if (found == kept_.end())
        return nullptr;
    std::rotate(kept_.begin(), found, found + 1);
    return &kept_.front().picture;
}

bool SizedPictures::SeenBefore(QSize size)
{
    const auto found = std::find(seen_.begin(), seen_.end(), size);
    if (found != seen_.end()) {
        seen_.erase(found);
        return true;
    }
    seen_.insert(seen_.begin(), size);
    if (seen_.size() > kMaxSeen)
        seen_.pop_back();
    return false;
}

const QImage &SizedPictures::Keep(QSize size, QImage picture)
{
    kept_.insert(kept_.begin(), Entry{size, std::move(picture)});
    qsizetype bytes = 0;
    const auto over = std::find_if(kept_.begin(), kept_.end(), [&bytes](const Entry &e) {
        bytes += e.picture.sizeInBytes();
        return bytes > kMaxKeptBytes;
    });
    // The newest stays even when it alone is over.
    kept_.erase(std::max(over, kept_.begin() + 1), kept_.end());
    if (kept_.size() > kMaxKept)
        kept_.resize(kMaxKept);
    return kept_.front().picture;
}

} // namespace skin
