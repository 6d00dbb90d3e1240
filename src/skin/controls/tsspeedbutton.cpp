#include "skin/controls/tsspeedbutton.h"

namespace skin {

TsSpeedButton::TsSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(48, 48));
}

} // namespace skin
