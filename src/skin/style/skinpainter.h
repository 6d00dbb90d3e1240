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

    const SkinModel &model() const { return *m_model; }
    std::shared_ptr<const SkinModel> sharedModel() const { return m_model; }

    const TileSet &tiles(QStringView section, SkinState state) const;
    // The section's piece over `rect`; false when the skin has no piece for it.
    bool drawPiece(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const;
    // Gradient when the section has one, else its colour.
    void fillBackground(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const;

    QColor color(QStringView section, SkinState state = SkinState::Normal) const
    {
        return m_model->color(section, state);
    }
    QColor fontColor(QStringView section, SkinState state = SkinState::Normal) const
    {
        return m_model->fontColor(section, state);
    }
    int intValue(QStringView section, QStringView key, int fallback) const
    {
        return m_model->options().intValue(section, key).value_or(fallback);
    }

private:
    std::shared_ptr<const SkinModel> m_model;
    mutable QHash<QString, TileSet> m_tiles;
};

} // namespace skin
