#pragma once

#include "skin/style/skinsection.h"

#include <QToolButton>

namespace skin {

// A flat picture button of the toolbar, drawn with its skin section: the
// section's face for the normal, hot and pressed states with the glyph on it.
// Tab and Shift+Tab reach it (a click leaves the focus where it was); while it
// has the keyboard focus it shows the hot face with a dotted ring in the
// section's font colour. Enter presses it, as Space does.
// The main window's toolbar buttons. Not windowing::TSpeedButton (capital
// "S", the unskinned picture button of the title window): both names are the
// ones the window definitions use.
class TsSpeedButton : public QToolButton, public SkinSectionOwner {
    Q_OBJECT
    Q_PROPERTY(QString skinSection READ SkinSection WRITE SetSkinSection)
public:
    explicit TsSpeedButton(QWidget *parent = nullptr);

    QString SkinSection() const override { return section_; }
    void SetSkinSection(const QString &section)
    {
        section_ = section;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString section_ = QStringLiteral("SPEEDBUTTON");
};

} // namespace skin
