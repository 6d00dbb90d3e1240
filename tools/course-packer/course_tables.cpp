/*
 * Reads the two tab-separated tables that steer the packing. A shared reader splits the text into
 * trimmed fields and keeps the line number beside each row; the two loaders then check the values
 * and turn rows into typed records. The first bad row ends the load with an error, so a caller
 * gets either the complete table or none of it.
 */
#include "course_tables.h"

#include <QFile>
#include <QStringList>

namespace {

// Rows of a tab-separated file with their line numbers; comments and blank lines dropped.
Outcome<QList<QPair<int, QStringList>>> readRows(const QString &path, int columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));

    QList<QPair<int, QStringList>> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // The trimmed copy serves only the blank and comment test, so an indented '#' still starts
        // a comment. The split below uses the raw line, because trimming would remove the tabs
        // around an empty first or last field: "a, tab, b, tab" must count as three fields.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        if (fields.size() != columns)
            return Failed(QStringLiteral("%1:%2: expected %3 tab-separated fields, found %4")
                              .arg(path)
                              .arg(i + 1)
                              .arg(columns)
                              .arg(fields.size()));

        // Trimming field by field also removes the carriage return that a file with Windows line
        // ends leaves on the last one.
        QStringList trimmed;
        for (const QString &f : fields)
            trimmed << f.trimmed();
        // The number is the line's place in the file, not in the result: after two comment lines
        // the first row carries 3, which is what an editor shows.
        rows.append({i + 1, trimmed});
    }
    return rows;
}

} // namespace

Outcome<QList<PageRow>> loadPageTable(const QString &path)
{
    const auto rows = readRows(path, 3);
    if (!rows)
        return Failed(rows.error());
    QList<PageRow> pages;
    for (const auto &[line, f] : *rows) {
        PageRow row;
        // Taken before the append, so the first row gets 1. Dropped lines do not count, and adding
        // a row in the middle renumbers the pages after it.
        row.number = int(pages.size()) + 1;
        row.source = f[0];
        row.archive = f[1];
        if (f[2] == QLatin1String("office")) {
            row.style = PageRow::Style::Office;
        } else if (f[2] == QLatin1String("browser")) {
            row.style = PageRow::Style::Browser;
        } else
            return Failed(
                QStringLiteral("%1:%2: style must be office or browser, not \"%3\"").arg(path).arg(line).arg(f[2]));

        // The ending is compared case-sensitively, so "lab1.MHT" is refused.
        if (row.source.isEmpty() || !row.archive.endsWith(QLatin1String(".mht")))
            return Failed(
                QStringLiteral("%1:%2: needs a source and an archive name ending in .mht").arg(path).arg(line));

        pages.append(row);
    }
    return pages;
}

Outcome<QMap<QString, PictureRow>> loadPictureTable(const QString &path)
{
    const auto rows = readRows(path, 3);
    if (!rows)
        return Failed(rows.error());
    QMap<QString, PictureRow> pictures;
    for (const auto &[line, f] : *rows) {
        PictureRow row;
        row.format = f[1].toLatin1();
        // toInt returns 0 for text that is not a number, and 0 is a valid width meaning the
        // picture's own size; only this flag tells the two apart.
        bool ok = false;
        row.width = f[2].toInt(&ok);
        if ((row.format != "png" && row.format != "jpeg") || !ok || row.width < 0 || row.width > 4000)
            return Failed(QStringLiteral("%1:%2: expected png or jpeg and a width up to 4000").arg(path).arg(line));

        // A name listed twice keeps its last row, since insert replaces the earlier value.
        pictures.insert(f[0], row);
    }
    return pictures;
}
