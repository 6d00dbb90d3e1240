#include "course_tables.h"

#include <QFile>
#include <QStringList>

namespace {

// Rows of a tab-separated file with their line numbers; comments and blank lines dropped.
std::optional<QList<QPair<int, QStringList>>> readRows(const QString &path, int columns, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QList<QPair<int, QStringList>> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        if (fields.size() != columns) {
            error = QStringLiteral("%1:%2: expected %3 tab-separated fields, found %4")
                        .arg(path)
                        .arg(i + 1)
                        .arg(columns)
                        .arg(fields.size());
            return std::nullopt;
        }
        QStringList trimmed;
        for (const QString &f : fields)
            trimmed << f.trimmed();
        rows.append({i + 1, trimmed});
    }
    return rows;
}

} // namespace

std::optional<QList<PageRow>> loadPageTable(const QString &path, QString &error)
{
    const auto rows = readRows(path, 3, error);
    if (!rows)
        return std::nullopt;
    QList<PageRow> pages;
    for (const auto &[line, f] : *rows) {
        PageRow row;
        row.number = int(pages.size()) + 1;
        row.source = f[0];
        row.archive = f[1];
        if (f[2] == QLatin1String("office")) {
            row.style = PageRow::Style::Office;
        } else if (f[2] == QLatin1String("browser")) {
            row.style = PageRow::Style::Browser;
        } else {
            error = QStringLiteral("%1:%2: style must be office or browser, not \"%3\"").arg(path).arg(line).arg(f[2]);
            return std::nullopt;
        }
        if (row.source.isEmpty() || !row.archive.endsWith(QLatin1String(".mht"))) {
            error = QStringLiteral("%1:%2: needs a source and an archive name ending in .mht").arg(path).arg(line);
            return std::nullopt;
        }
        pages.append(row);
    }
    return pages;
}

std::optional<QMap<QString, PictureRow>> loadPictureTable(const QString &path, QString &error)
{
    const auto rows = readRows(path, 3, error);
    if (!rows)
        return std::nullopt;
    QMap<QString, PictureRow> pictures;
    for (const auto &[line, f] : *rows) {
        PictureRow row;
        row.format = f[1].toLatin1();
        bool ok = false;
        row.width = f[2].toInt(&ok);
        if ((row.format != "png" && row.format != "jpeg") || !ok || row.width < 0 || row.width > 4000) {
            error = QStringLiteral("%1:%2: expected png or jpeg and a width up to 4000").arg(path).arg(line);
            return std::nullopt;
        }
        pictures.insert(f[0], row);
    }
    return pictures;
}
