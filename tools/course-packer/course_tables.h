#pragma once

#include "outcome.h"

#include <QList>
#include <QMap>
#include <QString>

// One row of pages.tsv: which source becomes which archive, written in which style.
struct PageRow {
    enum class Style { Office, Browser };
    int number = 0;  // 1-based, in table order
    QString source;  // e.g. "lab1.html"
    QString archive; // e.g. "Лабораторная работа1.mht"
    Style style = Style::Office;
};

// One row of pictures.tsv: how an SVG is rasterised.
struct PictureRow {
    QByteArray format = "png"; // "png" or "jpeg"
    int width = 0;             // pixels; 0 = the picture's own size
};

// Tab-separated, UTF-8, '#' starts a comment line. Errors name the file and line.
Outcome<QList<PageRow>> loadPageTable(const QString &path);
Outcome<QMap<QString, PictureRow>> loadPictureTable(const QString &path);
