/*
 * Joins the headers, preamble and already encoded parts into one byte array, in the order given;
 * bodies are copied unchanged.
 */
#include "multipart_writer.h"

QByteArray writeMultipart(const MultipartLayout &layout, const QList<MimePart> &parts)
{
    QByteArray out;
    for (const QByteArray &line : layout.topHeaders)
        out += line + "\r\n";
    out += "\r\n";
    if (!layout.preamble.isEmpty())
        out += layout.preamble + "\r\n";
    out += "\r\n";
    for (const MimePart &part : parts) {
        out += "--" + layout.boundary + "\r\n";
        for (const auto &[name, value] : part.headers)
            out += name + ": " + value + "\r\n";
        // The CRLF after the body belongs to the delimiter that follows, not to the body.
        out += "\r\n" + part.body + "\r\n";
        if (layout.blankLineBeforeDelimiter)
            out += "\r\n";
    }
    out += "--" + layout.boundary + "--\r\n";
    return out;
}
