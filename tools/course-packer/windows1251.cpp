#include "windows1251.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

Outcome<QByteArray> toWindows1251(const QString &text)
{
    iconv_t cd = iconv_open("WINDOWS-1251", "UTF-32LE");
    // (iconv_t)-1 is how iconv_open reports failure.
    if (cd == iconv_t(-1)) // NOLINT(performance-no-int-to-ptr)
        return Failed(QStringLiteral("iconv cannot convert to WINDOWS-1251"));

    QByteArray out;
    out.reserve(text.size());
    // One code point at a time keeps the fallback simple; pages are a few tens of kilobytes.
    for (const uint code : text.toUcs4()) {
        char in[4] = {char(code & 0xff), char((code >> 8) & 0xff), char((code >> 16) & 0xff), char(code >> 24)};
        char converted[4];
        char *inPtr = in;
        char *outPtr = converted;
        size_t inLeft = sizeof in;
        size_t outLeft = sizeof converted;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno != EILSEQ) {
                iconv_close(cd);
                return Failed(QStringLiteral("iconv failed at U+%1").arg(uint(code), 4, 16, QLatin1Char('0')));
            }
            out += "&#" + QByteArray::number(uint(code)) + ';';
            continue;
        }
        out.append(converted, outPtr - converted);
    }
    iconv_close(cd);
    return out;
}
