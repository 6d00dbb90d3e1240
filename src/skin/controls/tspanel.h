#pragma once

#include "skin/style/skinsection.h"

#include <QFrame>

namespace skin {

// A panel drawn with its skin section; with no skin it looks like a plain panel.
class TsPanel : public QFrame, public SkinSectionOwner {
    Q_OBJECT
    Q_PROPERTY(QString skinSection READ SkinSection WRITE SetSkinSection)
public:
    explicit TsPanel(QWidget *parent = nullptr);

    QString SkinSection() const override { return section_; }
    void SetSkinSection(const QString &section)
    {
        section_ = section;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString section_ = QStringLiteral("PANEL");
};

} // namespace skin
