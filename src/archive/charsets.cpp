// GMime (through glib) uses `signals` as an identifier: include it before Qt.
#include <gmime/gmime.h>

#include "archive/charsets.h"

#include <QRegularExpression>

namespace browser {

namespace {

struct Converter {
    explicit Converter(const QByteArray &charset) : cd(g_mime_iconv_open("UTF-8", charset.constData())) {}
    ~Converter()
    {
        if (ok())
            g_mime_iconv_close(cd);
    }
    bool ok() const { return cd != iconv_t(-1); } // NOLINT(performance-no-int-to-ptr): iconv's failure value
    iconv_t cd;
};

// Some programs write names iconv knows without their "x-" prefix.
QByteArray IconvNameFor(const QByteArray &charset)
{
    QByteArray name = charset.trimmed().toLower();
    if (name.isEmpty())
        return kFallbackCharset;
    if (Converter(name).ok())
        return name;
    if (name.startsWith("x-") && Converter(name.mid(2)).ok())
        return name.mid(2);
    if (name.startsWith("x-mac-") && Converter("mac" + name.mid(6)).ok())
        return "mac" + name.mid(6);
    return kFallbackCharset;
}

} // namespace

bool IsUtf8(const QByteArray &bytes) { return g_utf8_validate(bytes.constData(), bytes.size(), nullptr); }

QString DecodeText(const QByteArray &bytes, const QByteArray &charset)
{
    if (IsUtf8(bytes))
        return QString::fromUtf8(bytes);
    Converter converter(IconvNameFor(charset));
    if (converter.ok()) {
        if (char *text = g_mime_iconv_strndup(converter.cd, bytes.constData(), size_t(bytes.size()))) {
            QString result = QString::fromUtf8(text);
            g_free(text);
            return result;
        }
    }
    return QString::fromLatin1(bytes);
}

QByteArray MetaCharset(const QByteArray &html)
{
    // Engines look for it in the head only; office pages put it after long
    // namespace lists, so look further than the first kilobyte.
    QByteArray head = html.left(qsizetype(64) * 1024);
    const qsizetype body = head.toLower().indexOf("<body");
    if (body >= 0)
        head.truncate(body);
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]{0,512}?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray PageCharset(const QByteArray &declared, const QByteArray &html)
{
    if (!declared.trimmed().isEmpty())
        return declared.trimmed();
    if (html.startsWith("\xEF\xBB\xBF"))
        return "utf-8";
    if (html.startsWith("\xFF\xFE"))
        return "utf-16le";
    if (html.startsWith("\xFE\xFF"))
        return "utf-16be";
    QByteArray meta = MetaCharset(html);
    if (!meta.isEmpty())
        return meta;
    return IsUtf8(html) ? QByteArray("utf-8") : QByteArray(kFallbackCharset);
}

} // namespace browser
