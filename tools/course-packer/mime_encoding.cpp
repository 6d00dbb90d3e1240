/*
 * Turns bytes and text into the transfer encodings and header form of a MIME archive, wrapped for
 * 76-character lines. quotedPrintable cuts the input at its line ends and passes each piece to
 * encodeLine, which adds the soft breaks; base64Lines and encodedWords do their own wrapping.
 */
#include "mime_encoding.h"

#include <QList>

namespace {

constexpr int maxLine = 76;

QByteArray hexEscape(uchar c)
{
    static const char digits[] = "0123456789ABCDEF";
    const char escape[] = {'=', digits[c >> 4], digits[c & 15]};
    return QByteArray(escape, 3);
}

// Collects tokens in current and moves them to out when the next one does not fit, so an =XX
// escape is never split. A line of 76 plain characters stays whole; one of 77 becomes 75 plus the
// soft "=", then 2.
QByteArray encodeLine(QByteArrayView line)
{
    QByteArray out;
    QByteArray current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const uchar c = uchar(line[i]);
        const bool last = i == line.size() - 1;
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        const QByteArray token = literal ? QByteArray(1, char(c)) : hexEscape(c);
        const qsizetype grown = current.size() + token.size();
        // The last token may use the 76th column; any other needs room for the soft break.
        if (grown > maxLine - 1 && !(last && grown <= maxLine)) {
            out += current + "=\r\n";
            current.clear();
        }
        current += token;
    }
    return out + current;
}

} // namespace

QByteArray quotedPrintable(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size() * 2);
    const QList<QByteArray> lines = data.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArrayView line = lines[i];
        const bool hardEnd = i + 1 < lines.size();
        // This CR is half of a CRLF line end and would otherwise come out as =0D. In the last
        // piece no LF follows, so a CR there is data and gets escaped.
        if (hardEnd && line.endsWith('\r'))
            line.chop(1);
        out += encodeLine(line);
        if (hardEnd)
            out += "\r\n";
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray flat = data.toBase64();
    QByteArray out;
    out.reserve(flat.size() + flat.size() / maxLine * 2);
    for (qsizetype at = 0; at < flat.size(); at += maxLine) {
        if (at > 0)
            out += "\r\n";
        out += flat.mid(at, maxLine);
    }
    return out;
}

QByteArray encodedWords(const QString &text, int firstLineTaken)
{
    static const QByteArray open = "=?utf-8?Q?";
    static const QByteArray close = "?=";
    constexpr int maxWord = 75;
    // With 9 characters taken by "Subject: " the first word may have 67, of which open and close
    // use 12 and the text 55.
    int room = qMin(maxWord, maxLine - firstLineTaken);
    QByteArray out;
    QByteArray word;
    // Whole characters only: a word never ends inside a UTF-8 sequence.
    for (const uint code : text.toUcs4()) {
        QByteArray token;
        for (const char byte : QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8()) {
            const uchar c = uchar(byte);
            // '_' is left out because Q encoding reads a bare one as a space; a real space becomes
            // =20.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' ||
                               c == '*' || c == '+' || c == '-' || c == '/';
            token += plain ? QByteArray(1, byte) : hexEscape(c);
        }
        // Without the isEmpty test, a first character too wide for the room would leave an encoded
        // word with no text before it.
        if (open.size() + word.size() + token.size() + close.size() > room && !word.isEmpty()) {
            out += open + word + close + "\r\n ";
            word.clear();
            room = maxWord;
        }
        word += token;
    }
    return out + open + word + close;
}
