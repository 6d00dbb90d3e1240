/*
 * Composes the texts of the error boxes and shows them modally.
 */
#include "windowing/errorbox.h"

#include <QMessageBox>

namespace windowing {

QString ErrorBoxText(const QString &message)
{
    // "Failed" becomes "Failed.", while "Done!" stays, because '!' (0x21) lies below '.' (0x2E).
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

QString StartupFailureText(const QString &kind, const QString &module, quintptr address, const QString &message)
{
    // The low 32 bits as eight digits: 0x4a10 gives 00004A10.
    const QString hex = QStringLiteral("%1").arg(quint32(address), 8, 16, QLatin1Char('0')).toUpper();
    QString result = QStringLiteral("Exception %1 in module %2 at %3.\n").arg(kind, module, hex);
    result += message;
    if (!message.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    result += QLatin1Char('\n');
    return result;
}

void ShowErrorBox(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // Runs a nested event loop and returns once the box is dismissed.
    box.exec();
}

} // namespace windowing
