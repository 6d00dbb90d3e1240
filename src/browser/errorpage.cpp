/*
 * Turns an archive error into one Russian sentence and, through ErrorPageHtml, into a full HTML
 * document around that sentence. Both take their wording from DescribeArchiveError, so a page and
 * a search result describe an error alike. Nothing is kept between calls.
 */
#include "browser/errorpage.h"

#include <QDir>
#include <QFileInfo>

namespace browser {

QString DescribeArchiveError(const QString &path, const ArchiveError &error)
{
    const QFileInfo info(path);
    switch (error.kind) {
    case ArchiveError::Missing:
        // Two cases share this kind; they are told apart by asking the disk whether the parent
        // folder exists now.
        if (!info.dir().exists())
            return QStringLiteral("Папка «%1» не найдена, поэтому страница не может быть открыта.")
                .arg(QDir::toNativeSeparators(info.dir().absolutePath()));
        return QStringLiteral("Файл страницы отсутствует в папке «%1».")
            .arg(QDir::toNativeSeparators(info.dir().absolutePath()));
    case ArchiveError::NotAFile:
        return QStringLiteral("Вместо файла страницы найдена папка с тем же именем.");
    case ArchiveError::Unreadable:
        return QStringLiteral("Файл не удалось прочитать (%1).").arg(error.detail);
    case ArchiveError::Empty:
        return QStringLiteral("Файл пуст: в нём нет ни одной страницы.");
    case ArchiveError::TooLarge:
        // The detail is read here as a byte count; shifting by 20 gives whole megabytes, rounded
        // down, so 5767168 bytes show as 5.
        return QStringLiteral("Файл слишком велик (%1 МБ; допускается не более %2 МБ).")
            .arg(error.detail.toLongLong() >> 20)
            .arg(kMaxArchiveBytes >> 20);
    case ArchiveError::NotAnArchive:
        return QStringLiteral("Файл повреждён или не является веб-архивом MHTML.");
    case ArchiveError::NoPage:
        return QStringLiteral("В веб-архиве нет веб-страницы, которую можно показать.");
    }
    // Reached only by a kind that no case names, as the switch has no default.
    return QString();
}

QByteArray ErrorPageHtml(const QString &path, const ArchiveError &error)
{
    const QFileInfo info(path);
    // One arg call with three strings fills the markers in a single pass, so a file name holding
    // %2 is not filled in again. Each string is HTML-escaped first, which keeps markup characters
    // in a path as plain text.
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
        "<title>Страница недоступна</title><style>"
        "body{font-family:'DejaVu Sans',sans-serif;background:#f7f1e3;color:#3b2a1a;margin:0}"
        ".box{max-width:40em;margin:3em auto;padding:1.5em 2em;background:#fffaf0;"
        "border:1px solid #c9a66b;border-radius:6px}"
        "h1{font-size:1.4em;color:#7a4b12;margin-top:0}"
        ".file{font-weight:bold}.path{font-family:'DejaVu Sans Mono',monospace;font-size:.85em;"
        "color:#6b5a44;word-break:break-all}"
        "</style></head><body><div class=\"box\">"
        "<h1>Страница недоступна</h1>"
        "<p>Не удалось открыть страницу <span class=\"file\">«%1»</span>.</p>"
        "<p>%2</p>"
        "<p class=\"path\">%3</p>"
        "<p>Остальные разделы учебника можно открыть из меню.</p>"
        "</div></body></html>")
        .arg(info.fileName().toHtmlEscaped(), DescribeArchiveError(path, error).toHtmlEscaped(),
             QDir::toNativeSeparators(path).toHtmlEscaped());
    return html.toUtf8();
}

} // namespace browser
