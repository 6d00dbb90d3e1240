/*
 * Puts together a MIME multipart/related archive in memory and writes bytes to disk. The page goes
 * in as base64, the style sheet as plain text and the picture as base64 again, each part under its
 * own Content-Location. Nothing is shared between calls, so equal arguments give equal bytes.
 */
#pragma once

// The one builder of small archives written by tests, as office programs save
// them: a page with a picture and a style sheet in its resource folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// A 1x1 PNG.
inline QByteArray FixturePng()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

// `body` is HTML inside <body>; the page's title is `title`.
inline QByteArray FixtureArchive(const QString &title, const QString &body = QString())
{
    // Title and body go in unescaped, so markup in them takes effect. Both are filled in by one
    // arg call, which leaves a "%2" inside the title alone.
    const QByteArray html =
        QStringLiteral("<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
                       "<title>%1</title><link rel=stylesheet href=\"page.files/style.css\"></head>"
                       "<body><h1>%1</h1><img id=pic src=\"page.files/pic.png\">%2</body></html>")
            .arg(title, body)
            .toUtf8();
    // Each delimiter is the declared boundary with "--" before it, and the last has "--" after it
    // too. The page's relative "page.files/pic.png" resolves against its Content-Location to the
    // address of the picture's part, so the two must change together.
    QByteArray out = "MIME-Version: 1.0\r\n"
                     "Content-Type: multipart/related; boundary=\"----=_NextPart_01D0.FIXTURE\"\r\n\r\n"
                     "------=_NextPart_01D0.FIXTURE\r\n"
                     "Content-Location: file:///C:/F00D/page.htm\r\n"
                     "Content-Type: text/html; charset=\"utf-8\"\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\n" +
                     html.toBase64() +
                     "\r\n------=_NextPart_01D0.FIXTURE\r\n"
                     "Content-Location: file:///C:/F00D/page.files/style.css\r\n"
                     "Content-Type: text/css\r\n\r\n"
                     "h1 { color: rgb(0, 128, 0); }\r\n"
                     "------=_NextPart_01D0.FIXTURE\r\n"
                     "Content-Location: file:///C:/F00D/page.files/pic.png\r\n"
                     "Content-Type: image/png\r\n"
                     "Content-Transfer-Encoding: base64\r\n\r\n" +
                     FixturePng().toBase64() + "\r\n------=_NextPart_01D0.FIXTURE--\r\n";
    return out;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    // The result is not checked: if the folder cannot be made, opening the file fails and the
    // function returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
