#include "windowing/accesskeys.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QWidget>

namespace windowing {

namespace {

bool IsKeyCandidate(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

QString Escaped(const QString &caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void AssignAccessKeys(QWidget *menu)
{
    QSet<QChar> taken;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // Captions in the window definitions carry no marks; keep them plain
        // in a property so that reassigning stays idempotent.
        QVariant plain = action->property("plainCaption");
        if (!plain.isValid()) {
            plain = action->text();
            action->setProperty("plainCaption", plain);
        }
        const QString caption = plain.toString();
        QString text = Escaped(caption);
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar key = caption.at(i).toUpper();
            if (IsKeyCandidate(caption.at(i)) && !taken.contains(key)) {
                taken.insert(key);
                text = Escaped(caption.left(i)) + QLatin1Char('&') + Escaped(caption.mid(i));
                break;
            }
        }
        action->setText(text);
        if (QMenu *sub = action->menu()) {
            sub->setTitle(text);
            AssignAccessKeys(sub);
        }
    }
}

char AccessKeyOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return text.at(i + 1).toLatin1();
        }
    }
    return '\0';
}

} // namespace windowing
