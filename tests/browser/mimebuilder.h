#pragma once

// Archives for tests, written line by line: "\n" in headers and bodies
// becomes the chosen line end.
#include <QByteArray>
#include <QList>

struct MimePart {
    QByteArray headers; // lines separated by "\n", without the blank line
    QByteArray body;
};

inline QByteArray Mime(const QByteArray &topHeaders, const QByteArray &boundary, const QList<MimePart> &parts,
                       bool closed = true, const QByteArray &eol = "\r\n")
{
    auto lines = [&](QByteArray text) { return text.replace("\n", eol); };
    QByteArray out = lines(topHeaders) + eol + eol;
    for (const MimePart &part : parts)
        out += "--" + boundary + eol + lines(part.headers) + eol + eol + lines(part.body) + eol;
    if (closed)
        out += "--" + boundary + "--" + eol;
    return out;
}

inline QByteArray Related(const QByteArray &parameters = QByteArray())
{
    return "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"b\"" + parameters;
}
