#include "skin/controls/tspanel.h"

namespace skin {

TsPanel::TsPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAttribute(Qt::WA_StyledBackground);
}

} // namespace skin
