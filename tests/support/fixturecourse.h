#pragma once

// A small course written by the test: the twelve pages as little archives,
// each titled with its caption, holding a style sheet and a picture, and
// linking to the next page.
#include "app/pagecatalogue.h"

#include <QDir>
#include <QFile>
#include <QString>

inline QByteArray FixturePage(int number)
{
    const app::PageEntry &page = app::Page(number);
    const QString next = QString::fromUtf16(app::Page(number % 12 + 1).fileName);
    const QByteArray html =
        QStringLiteral("<html><head><title>%1</title><link rel=\"stylesheet\" href=\"page.files/style.css\">"
                       "</head><body><h1>%1</h1><img id=\"pic\" src=\"page.files/pic.png\">"
                       "<p><a id=\"next\" href=\"%2\">Дальше</a></p></body></html>")
            .arg(QString::fromUtf16(page.caption), next)
            .toUtf8();
    // A 1x1 PNG.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
    QByteArray out =
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/related; boundary=\"BOUNDARY\"\r\n\r\n"
        "--BOUNDARY\r\n"
        "Content-Location: file:///C:/F00D/page.htm\r\n"
        "Content-Type: text/html; charset=\"utf-8\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        html.toBase64() +
        "\r\n--BOUNDARY\r\n"
        "Content-Location: file:///C:/F00D/page.files/style.css\r\n"
        "Content-Type: text/css\r\n\r\n"
        "h1 { color: rgb(0, 128, 0); }\r\n"
        "--BOUNDARY\r\n"
        "Content-Location: file:///C:/F00D/page.files/pic.png\r\n"
        "Content-Type: image/png\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
        png.toBase64() + "\r\n--BOUNDARY--\r\n";
    return out;
}

inline bool WriteFixtureCourse(const QString &root)
{
    if (!QDir().mkpath(root + "/Data"))
        return false;
    for (int n = 1; n <= 12; ++n) {
        QFile file(root + "/Data/" + QString::fromUtf16(app::Page(n).fileName));
        if (!file.open(QIODevice::WriteOnly) || file.write(FixturePage(n)) < 0)
            return false;
    }
    return true;
}
