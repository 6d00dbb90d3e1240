/*
 * Paints a skin's sections from its model: pieces through tile sets built on first use and kept
 * per section and state, backgrounds as a gradient or a flat colour.
 */
#include "skin/style/skinpainter.h"

#include <QLinearGradient>
#include <QPainter>

namespace skin {

SkinPainter::SkinPainter(std::shared_ptr<const SkinModel> model) : model_(std::move(model)) {}

const TileSet &SkinPainter::Tiles(QStringView section, SkinState state) const
{
    // Upper case lets spellings of one section share an entry: "Edit" in a state of value 2
    // becomes "EDIT/2".
    const QString key = section.toString().toUpper() + QLatin1Char('/') + QString::number(int(state));
    auto found = tiles_.constFind(key);
    if (found == tiles_.constEnd())
        found = tiles_.insert(key, TileSet(model_->Piece(section, state)));
    return *found;
}

bool SkinPainter::DrawPiece(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const
{
    const TileSet &set = Tiles(section, state);
    // False leaves the drawing to the caller; a piece that is merely empty still returns true.
    if (set.BuiltIn())
        return false;
    set.Paint(painter, rect);
    return true;
}

void SkinPainter::FillBackground(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const
{
    if (const std::optional<SkinGradient> gradient = model_->Gradient(section, state)) {
        // QRect::right() is the last pixel inside: with left 10 and width 100 it is 109, so the
        // gradient ends at 110.
        const QPointF end = gradient->orientation == Qt::Vertical ? QPointF(rect.left(), rect.bottom() + 1)
                                                                  : QPointF(rect.right() + 1, rect.top());
        QLinearGradient brush(rect.topLeft(), end);
        brush.setColorAt(0, gradient->from);
        brush.setColorAt(1, gradient->to);
        painter->fillRect(rect, brush);
        return;
    }
    painter->fillRect(rect, Color(section, state));
}

} // namespace skin
