#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One body part: header lines in the order given and a body already in its transfer encoding.
struct MimePart {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// How the envelope looks; producers differ in these details.
struct MultipartLayout {
    QList<QByteArray> topHeaders; // complete header lines (folding included), no final CRLF
    QByteArray preamble;          // text before the first delimiter, may be empty
    QByteArray boundary;
    bool blankLineBeforeDelimiter = false;
};

// The whole archive with CRLF line ends.
QByteArray writeMultipart(const MultipartLayout &layout, const QList<MimePart> &parts);
