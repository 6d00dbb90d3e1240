#pragma once

#include "skinerror.h"
#include "skinvalues.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace skin {

// The options text of a skin: INI sections of KEY=VALUE lines, names of both
// compared without regard to case. A section with PARENTCLASS=NAME inherits
// every key it does not define itself, through any number of parents; a
// cycle or a missing parent just ends the chain.
class SkinOptions {
public:
    // Lines end in CR LF or LF; blank lines and lines starting with ';' or '#'
    // are skipped. A repeated section adds to the first, a repeated key keeps
    // its first value. Anything else that is not "[NAME]" or "KEY=VALUE"
    // inside a section makes the text damaged.
    static Result<SkinOptions> Parse(QByteArrayView text);

    int SectionCount() const { return int(sections_.size()); }
    QStringList SectionNames() const; // as written, in order of appearance
    bool HasSection(QStringView section) const;

    // The section's own value, then its parents'.
    std::optional<QString> Value(QStringView section, QStringView key) const;
    std::optional<QString> OwnValue(QStringView section, QStringView key) const;
    // The section and its parents, nearest first, each once.
    QStringList Ancestry(QStringView section) const;

    QString StringValue(QStringView section, QStringView key, const QString &fallback = {}) const;
    std::optional<int> IntValue(QStringView section, QStringView key) const;
    std::optional<QColor> ColorValue(QStringView section, QStringView key) const;
    std::optional<QRect> RectValue(QStringView section, QStringView key) const;
    std::optional<bool> BoolValue(QStringView section, QStringView key) const;
    std::optional<SkinGradient> GradientValue(QStringView section, QStringView key) const;

private:
    struct Section {
        QString name;
        QHash<QString, QString> values; // key in capitals
        qsizetype parent = -1;          // PARENTCLASS resolved once parsing ends
    };

    const Section *Find(QStringView section) const;
    const Section *ParentOf(const Section &section) const;

    QList<Section> sections_;
    QHash<QString, qsizetype> index_; // name in capitals
};

} // namespace skin
