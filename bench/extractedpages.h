#pragma once

// The pages bench_screen opens, each with its archive's parts extracted as
// plain files for the bare view.
#include <QString>
#include <QUrl>

#include <string>
#include <vector>

struct Page {
    std::string name;
    QString archive;
    QUrl file;           // the root page's extracted file
    std::string command; // the line that opens it in reader_view
};

// The archive's parts as plain files under `directory`, each where the
// archive serves it, every reference to a part the archive holds (cid:,
// absolute or relative) pointing at that part's file; the root page's file
// URL, empty when the archive cannot be read.
QUrl Extract(const QString &archivePath, const QString &directory);

// The twelve pages through their menu commands, then the first `corpus`
// archives of the shared corpus opened by path, extracted under `into`.
std::vector<Page> ReadPages(const QString &corpus, int count, const QString &into);
