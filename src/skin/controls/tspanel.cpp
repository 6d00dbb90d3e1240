/*
 * Paints a panel from its skin section, asking SkinOf again at every paint, so nothing about the
 * skin is cached here.
 */
#include "skin/controls/tspanel.h"

#include "skin/controls/skinaware.h"
#include "skin/style/skinpainter.h"

#include <QPainter>

namespace skin {

TsPanel::TsPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAttribute(Qt::WA_StyledBackground);
}

void TsPanel::paintEvent(QPaintEvent *event)
{
    const std::shared_ptr<const SkinPainter> skin = SkinOf(this);
    if (!skin) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The background fill is only the fallback for when DrawPiece returns false.
    if (!skin->DrawPiece(&painter, section_, SkinState::Normal, rect()))
        skin->FillBackground(&painter, section_, SkinState::Normal, rect());
}

} // namespace skin
