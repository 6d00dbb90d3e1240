#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One leaf of a web archive as GMime sees it.
struct ArchivePart {
    QByteArray mimeType; // lower case, e.g. "text/html"
    QByteArray charset;  // empty when the header has none
    QString location;    // Content-Location as written
    QString contentId;   // Content-ID without angle brackets
    QString text;        // text parts: content converted from its charset
};

struct Archive {
    QString error; // empty when the file parsed
    QByteArray raw;
    QByteArray topType; // e.g. "multipart/related"
    QList<ArchivePart> parts;
    qsizetype root = -1; // by start=, else type=, else the first text/html part
};

// GMime must be set up once before the first read.
void initArchiveReader();
void shutdownArchiveReader();
Archive readArchive(const QString &path);
