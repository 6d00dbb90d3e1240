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
    static Result<SkinModel> FromPackage(const SkinPackage &package);

    const SkinOptions &Options() const { return options_; }
    // VERSION of [GLOBALINFO] with "." as decimal separator ("6.14"); empty if none.
    QString Version() const { return version_; }

    QImage MasterBitmap() const { return master_; }
    // Any image by the capital name the options text uses; null if absent.
    QImage Image(QStringView capitalName) const;

    bool HasSection(QStringView section) const { return options_.HasSection(section); }

    SkinPiece Piece(QStringView section, SkinState state) const;
    QColor Color(QStringView section, SkinState state) const;
    QColor FontColor(QStringView section, SkinState state) const;
    std::optional<SkinGradient> Gradient(QStringView section, SkinState state) const;

private:
    SkinOptions options_;
    QString version_;
    QImage master_;
    QHash<QString, QImage> images_; // by capital name
};

} // namespace skin
