#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace skin {

// A skin carried inside the window definition. Loading uses Name and Data
// alone; the other fields are only stored.
struct TsStoredSkin {
    QString Name;
    QByteArray Data; // a skin package
    QStringList GeneralData;
    QList<QByteArray> Images;
    QList<QByteArray> Patterns;
    QColor Shadow1Color = Qt::black;
    int Shadow1Offset = 0;
    int Shadow1Transparency = 0;

    friend bool operator==(const TsStoredSkin &, const TsStoredSkin &) = default;
};

} // namespace skin
