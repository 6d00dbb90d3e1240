/*
 * Turns a status code and an optional description into message text, trying each source only when
 * the one before it trims to nothing; EOleSysError passes no description and adds its detail in
 * parentheses.
 */
#include "browser/view/oleexception.h"

namespace browser {

namespace {

QString TrimmedDescription(QString text)
{
    // Works from the end: "Failed.\r\n" becomes "Failed", and "..." becomes empty, so the caller
    // goes on to its next source.
    while (!text.isEmpty()) {
        const QChar c = text.back();
        if (c == QLatin1Char(' ') || c == QLatin1Char('.') || c.unicode() < 0x20)
            text.chop(1);
        else
            break;
    }
    return text;
}

} // namespace

QString SystemMessageFor(HRESULT code)
{
    // HRESULT is signed and these codes are negative in it; the cast lets them match the unsigned
    // labels.
    switch (quint32(code)) {
    case 0x80004005u: return QStringLiteral("Неопознанная ошибка");
    case 0x80070057u: return QStringLiteral("Параметр задан неверно");
    case 0x80040154u: return QStringLiteral("Класс не зарегистрирован");
    case 0x80004001u: return QStringLiteral("Не реализовано");
    default: return QString();
    }
}

QString OleErrorMessage(HRESULT code, const QString &description)
{
    QString text = TrimmedDescription(description);
    if (text.isEmpty())
        text = TrimmedDescription(SystemMessageFor(code));
    if (text.isEmpty())
        text = QStringLiteral("OLE error %1").arg(quint32(code), 8, 16, QLatin1Char('0'));
    return text;
}

EOleSysError::EOleSysError(HRESULT code, const QString &detail)
    : Exception(detail.isEmpty() ? OleErrorMessage(code, QString())
                                 : OleErrorMessage(code, QString()) + QStringLiteral(" (") + detail + QLatin1Char(')')),
      code_(code)
{
}

} // namespace browser
