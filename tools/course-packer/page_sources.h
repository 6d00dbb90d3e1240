#pragma once

#include "course_tables.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// A file the page refers to, ready to be stored as a part.
struct PageResource {
    enum class Kind { Stylesheet, Picture };
    Kind kind = Kind::Picture;
    QString reference;    // as written in the source page, e.g. "img/lan.svg"
    QString baseName;     // "lan"
    QByteArray mimeType;  // "image/png", "image/jpeg", "text/css"
    QByteArray extension; // "png", "jpg", "css"
    QByteArray data;      // pictures: encoded image; style sheet: UTF-8 text
};

struct PageSources {
    PageRow row;
    QString stem;  // source file name without extension, e.g. "lab1"
    QString title; // from <title>
    QString html;
    QList<PageResource> resources; // in order of first reference
};

// Reads the row's page from the source folder, rasterising its pictures as pictures.tsv says.
Outcome<PageSources> loadPageSources(const QString &sourceDir, const PageRow &row,
                                     const QMap<QString, PictureRow> &pictures);
