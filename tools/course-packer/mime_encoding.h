#pragma once

#include <QByteArray>
#include <QString>

// Quoted-printable with CRLF hard line ends: '=' and bytes outside printable ASCII as =XX,
// a space or tab ending a line encoded, soft breaks keeping every line within 76 characters.
// LF or CRLF in the input are line ends; the result has no CRLF after its last line.
QByteArray quotedPrintable(const QByteArray &data);

// Base64 in lines of 76 characters joined by CRLF, no CRLF after the last line.
QByteArray base64Lines(const QByteArray &data);

// An unstructured header value as RFC 2047 "Q" encoded words in UTF-8, folded onto
// continuation lines (CRLF + space): no word exceeds 75 characters and no line 76, counting
// the firstLineTaken characters ("Subject: ") already on the first line.
QByteArray encodedWords(const QString &text, int firstLineTaken);
