#pragma once

#include "skinerror.h"
#include "skinoptions.h"
#include "skinpackage.h"
#include "skinpiece.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace skin {

// A skin ready for painting: its options and decoded images. Look-ups by
// state fall back pressed -> hot -> normal -> built-in, so any section, even
// one the skin lacks, yields something to draw. Key names: assets/skin/4444/KEYS.md.
class SkinModel {
public:
    // Damaged when Options.dat is missing or damaged, [GLOBALINFO] has no
    // MASTERBITMAP, or that bitmap is missing or cannot be decoded.
    static Result<SkinModel> fromPackage(const SkinPackage &package);

    const SkinOptions &options() const { return m_options; }
    // VERSION of [GLOBALINFO] with "." as decimal separator ("6.14"); empty if none.
    QString version() const { return m_version; }

    QImage masterBitmap() const { return m_master; }
    // Any image by the capital name the options text uses; null if absent.
    QImage image(QStringView capitalName) const;

    bool hasSection(QStringView section) const { return m_options.hasSection(section); }

    SkinPiece piece(QStringView section, SkinState state) const;
    QColor color(QStringView section, SkinState state) const;
    QColor fontColor(QStringView section, SkinState state) const;
    std::optional<SkinGradient> gradient(QStringView section, SkinState state) const;

private:
    SkinOptions m_options;
    QString m_version;
    QImage m_master;
    QHash<QString, QImage> m_images; // by capital name
};

} // namespace skin
