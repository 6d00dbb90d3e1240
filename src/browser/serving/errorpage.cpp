/*
 * Turns an archive error into Russian sentences for the reader and sets them in a complete HTML
 * page. ErrorPageHtml joins two independent answers, what is wrong from DescribeArchiveError and
 * what to do from WhatToDoNext, and passes them to NoticePageHtml, which can also be called
 * directly with other wording. Both answers look at the disk when they are made, so the text for a
 * missing page depends on the folder's state at that moment. The sentences stay plain text until
 * NoticePageHtml escapes them.
 */
#include "browser/serving/errorpage.h"

#include "course/folderlookup.h"
#include "archive/archivelimits.h"

#include <QDir>
#include <QFileInfo>

namespace browser {

namespace {

// For a missing page: the files beside it that look like it, and how to make
// the page open from them.
QString NearNameAdvice(const QFileInfo &missing)
{
    // An empty result adds nothing to the message; otherwise the advice begins with a space,
    // because it is appended straight after a finished sentence.
    const QStringList near = course::NearNames(missing.dir().absolutePath(), missing.fileName());
    if (near.isEmpty())
        return QString();
    if (near.size() == 1)
        return QStringLiteral(" В папке есть файл с похожим именем: «%1». Чтобы страница открывалась, "
                              "переименуйте его в «%2».")
            .arg(near.first(), missing.fileName());
    // The template supplies the outermost quotes and the separator the inner ones, so the names a
    // and b read «a», «b».
    return QStringLiteral(" В папке есть файлы с похожими именами: «%1». Чтобы страница открывалась, "
                          "переименуйте нужный из них в «%2».")
        .arg(near.join(QStringLiteral("», «")), missing.fileName());
}

} // namespace

// What error.detail holds depends on the kind: a byte count, a number of parts, a delimiter,
// milliseconds or ready text. A new kind needs its own case here, or the reader gets the empty
// string from the end of the function.
QString DescribeArchiveError(const QString &path, const ArchiveError &error)
{
    const QFileInfo info(path);
    switch (error.kind) {
    case ArchiveError::Missing:
        // The folder is tested first, because near names can only be sought in a folder that
        // exists.
        if (!info.dir().exists())
            return QStringLiteral("Папка «%1» не найдена, поэтому страница не может быть открыта.")
                .arg(QDir::toNativeSeparators(info.dir().absolutePath()));
        return QStringLiteral("Файл страницы отсутствует в папке «%1».")
                   .arg(QDir::toNativeSeparators(info.dir().absolutePath())) +
               NearNameAdvice(info);
    case ArchiveError::NotAFile:
        if (error.detail == QLatin1String("folder"))
            return QStringLiteral("Вместо файла страницы найдена папка с тем же именем.");
        return QStringLiteral("Вместо файла страницы найден особый файл (канал или устройство), "
                              "а не обычный файл.");
    case ArchiveError::Unreadable: return QStringLiteral("Файл не удалось прочитать (%1).").arg(error.detail);
    case ArchiveError::Empty: return QStringLiteral("Файл пуст: в нём нет ни одной страницы.");
    case ArchiveError::TooLarge:
        // The shift by 20 turns bytes into whole mebibytes, rounding down: 157286400 gives 150,
        // and so does 157286401. A file just over the limit can therefore show the same number as
        // the limit.
        return QStringLiteral("Файл слишком велик (%1 МБ; допускается не более %2 МБ).")
            .arg(error.detail.toLongLong() >> 20)
            .arg(kMaxArchiveBytes >> 20);
    case ArchiveError::TooManyParts:
        return QStringLiteral("Файл повреждён: в нём слишком много частей (%1; допускается не более %2).")
            .arg(error.detail)
            .arg(kMaxDelimiterLines);
    case ArchiveError::NotAnArchive:
        return QStringLiteral("Файл повреждён или не является веб-архивом MHTML: в нём нет заголовка MIME.");
    case ArchiveError::NoParts:
        // An empty detail means that no delimiter is known, so there is none to quote; otherwise
        // the detail is the delimiter that was looked for.
        if (error.detail.isEmpty())
            return QStringLiteral("Веб-архив повреждён: в заголовке не указан разделитель частей, "
                                  "и найти его не удалось.");
        return QStringLiteral("Веб-архив повреждён: разделитель частей «%1» нигде не встречается, "
                              "поэтому ни одна часть не найдена.")
            .arg(error.detail);
    case ArchiveError::EmptyPage:
        return QStringLiteral("Веб-архив повреждён (%1), и уцелевшая часть страницы пуста.").arg(error.detail);
    case ArchiveError::TooComplex: {
        // The detail has the form "number:amount". From "2:5000", the field before the colon gives
        // limit 2, and everything after it, "5000", is shown as the amount reached. The first arg
        // call fills %1 and %2 together, and the second fills the remaining %3.
        const auto limit = LimitExceeded::Limit(error.detail.section(QLatin1Char(':'), 0, 0).toInt());
        return QStringLiteral("Веб-архив повреждён или составлен так, что его разбор занял бы слишком много "
                              "памяти или времени: %1 — не меньше %2, а допускается не более %3.")
            .arg(DescribeLimit(limit), error.detail.section(QLatin1Char(':'), 1))
            .arg(LimitValue(limit));
    }
    case ArchiveError::TooDeep:
        return QStringLiteral("Веб-архив повреждён: его части вложены друг в друга слишком глубоко "
                              "(не меньше %1 уровней; допускается не более %2).")
            .arg(error.detail)
            .arg(kMaxNesting);
    case ArchiveError::TooSlow:
        // The detail is in milliseconds and is shown in seconds with one decimal: 12340 becomes
        // 12.3.
        return QStringLiteral("Веб-архив повреждён: его разбор занял больше %1 с, отведённых на файл такого "
                              "размера, и был прерван.")
            .arg(QString::number(double(error.detail.toLongLong()) / 1000.0, 'f', 1));
    case ArchiveError::Abandoned: return QStringLiteral("Чтение файла прервано: программа завершает работу.");
    case ArchiveError::NoPage:
        return QStringLiteral("Веб-архив повреждён: из %1 его частей ни одна не является веб-страницей "
                              "или рисунком.")
            .arg(error.detail);
    }
    return QString();
}

// Uses the same folder test as DescribeArchiveError, so that the advice fits the message above it;
// change the two together.
QString WhatToDoNext(const QString &path, const ArchiveError &error)
{
    // Without the content folder no other section opens either.
    if (error.kind == ArchiveError::Missing && !QFileInfo(path).dir().exists())
        return QStringLiteral("Страницы учебника ищутся в папке Data той папки, из которой запущена программа. "
                              "Запустите её из папки курса (той, в которой лежит папка Data) "
                              "или командой «textbook-course ПАПКА_КУРСА».");
    return OtherSectionsAdvice();
}

QString OtherSectionsAdvice() { return QStringLiteral("Остальные разделы учебника можно открыть из меню."); }

QByteArray ErrorPageHtml(const QString &path, const ArchiveError &error)
{
    return NoticePageHtml(path, DescribeArchiveError(path, error), WhatToDoNext(path, error));
}

// Takes plain text and escapes each value here, so callers must not pass markup or text already
// escaped: "&amp;" would appear literally on the page.
QByteArray NoticePageHtml(const QString &path, const QString &what, const QString &next)
{
    const QFileInfo info(path);
    // All four values go into a single arg call, which replaces the markers in one pass, so a file
    // name containing "%2" stays as it is. Chained calls would fill such a name with the next
    // value. In the template itself, a percent sign followed by a digit counts as a marker, which
    // matters when editing the styles.
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
            "<title>Страница недоступна</title><style>"
            "body{font-family:'DejaVu Sans',sans-serif;background:#f7f1e3;color:#3b2a1a;margin:0;padding:0 1em}"
            ".box{box-sizing:border-box;max-width:40em;margin:3em auto;padding:1.5em 2em;background:#fffaf0;"
            "overflow-wrap:anywhere;"
            "border:1px solid #c9a66b;border-radius:6px}"
            "h1{font-size:1.4em;color:#7a4b12;margin-top:0}"
            ".file{font-weight:bold}.path{font-family:'DejaVu Sans Mono',monospace;font-size:.85em;"
            "color:#6b5a44;word-break:break-all}"
            "</style></head><body><div class=\"box\">"
            "<h1>Страница недоступна</h1>"
            "<p>Не удалось открыть страницу <span class=\"file\">«%1»</span>.</p>"
            "<p id=\"what\">%2</p>"
            "<p class=\"path\">%3</p>"
            "<p id=\"next\">%4</p>"
            "</div></body></html>")
            .arg(info.fileName().toHtmlEscaped(), what.toHtmlEscaped(), QDir::toNativeSeparators(path).toHtmlEscaped(),
                 next.toHtmlEscaped());
    // The bytes must be UTF-8 to agree with the charset declared in the page's head.
    return html.toUtf8();
}

} // namespace browser
