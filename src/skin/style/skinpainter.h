#pragma once

#include "skin/data/skinmodel.h"
#include "skin/style/tileset.h"

#include <QHash>

#include <memory>

class QPainter;

namespace skin {

// Draws the sections of one skin: its pieces through cached tile sets, its
// colours and gradients. Shared by the style, the frame and the skin-aware
// controls so that all of them draw a section the same way.
class SkinPainter {
public:
    explicit SkinPainter(std::shared_ptr<const SkinModel> model);

    const SkinModel &Model() const { return *model_; }
    std::shared_ptr<const SkinModel> SharedModel() const { return model_; }

    const TileSet &Tiles(QStringView section, SkinState state) const;
    // The section's piece over `rect`; false when the skin has no piece for it.
    bool DrawPiece(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const;
    // Gradient when the section has one, else its colour.
    void FillBackground(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const;

    QColor Color(QStringView section, SkinState state = SkinState::Normal) const
    {
        return model_->Color(section, state);
    }
    QColor FontColor(QStringView section, SkinState state = SkinState::Normal) const
    {
        return model_->FontColor(section, state);
    }
    int IntValue(QStringView section, QStringView key, int fallback) const
    {
        return model_->Options().IntValue(section, key).value_or(fallback);
    }

private:
    std::shared_ptr<const SkinModel> model_;
    mutable QHash<QString, TileSet> tiles_;
};

} // namespace skin
