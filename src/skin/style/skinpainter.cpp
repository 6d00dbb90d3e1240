#include "skin/style/skinpainter.h"

#include <QLinearGradient>
#include <QPainter>

namespace skin {

SkinPainter::SkinPainter(std::shared_ptr<const SkinModel> model) : m_model(std::move(model)) {}

const TileSet &SkinPainter::tiles(QStringView section, SkinState state) const
{
    const QString key = section.toString().toUpper() + QLatin1Char('/') + QString::number(int(state));
    auto found = m_tiles.constFind(key);
    if (found == m_tiles.constEnd())
        found = m_tiles.insert(key, TileSet(m_model->piece(section, state)));
    return *found;
}

bool SkinPainter::drawPiece(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const
{
    const TileSet &set = tiles(section, state);
    if (set.builtIn())
        return false;
    set.paint(painter, rect);
    return true;
}

void SkinPainter::fillBackground(QPainter *painter, QStringView section, SkinState state, const QRect &rect) const
{
    if (const std::optional<SkinGradient> gradient = m_model->gradient(section, state)) {
        const QPointF end = gradient->orientation == Qt::Vertical ? QPointF(rect.left(), rect.bottom() + 1)
                                                                  : QPointF(rect.right() + 1, rect.top());
        QLinearGradient brush(rect.topLeft(), end);
        brush.setColorAt(0, gradient->from);
        brush.setColorAt(1, gradient->to);
        painter->fillRect(rect, brush);
        return;
    }
    painter->fillRect(rect, color(section, state));
}

} // namespace skin
