/*
 * Marks menu captions with access keys and reads such captions back. AssignAccessKeys keeps an
 * action's unmarked caption in a child object at first contact and builds the marked text from
 * that, so a second run starts from the plain caption. In the marked text a single & marks the
 * next character and && stands for a literal one.
 */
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

// The caption an action had before its access key was marked, kept with the
// action so that reassigning stays idempotent.
class PlainCaptionRecord : public QObject {
public:
    // The action is the parent, so it owns the record and deletes it with itself.
    PlainCaptionRecord(const QString &caption, QAction *action) : QObject(action), caption_(caption) {}
    const QString &Caption() const { return caption_; }

private:
    QString caption_;
};

const PlainCaptionRecord *RecordOf(const QAction &action)
{
    // The record class has no Q_OBJECT, so qobject_cast could not pick it out.
    for (const QObject *child : action.children())
        if (const auto *record = dynamic_cast<const PlainCaptionRecord *>(child))
            return record;
    return nullptr;
}

QString Escaped(const QString &caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void AssignAccessKeys(QWidget *menu)
{
    // One set per call: a submenu starts afresh and may reuse its parent's keys.
    QSet<QChar> taken;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // Captions in the window definitions carry no marks.
        if (!RecordOf(*action))
            new PlainCaptionRecord(action->text(), action);
        const QString caption = PlainCaption(*action);
        QString text = Escaped(caption);
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar key = caption.at(i).toUpper();
            // The original character is tested because some non-ASCII letters have an ASCII upper
            // case. Once File has taken F, Find becomes F&ind.
            if (IsKeyCandidate(caption.at(i)) && !taken.contains(key)) {
                taken.insert(key);
                // The halves are escaped apart so that the mark stays single: R&D with R taken
                // becomes R&&&D.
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

QString PlainCaption(const QAction &action)
{
    if (const PlainCaptionRecord *record = RecordOf(action))
        return record->Caption();
    // Never given keys: the text as shown, without its own marks.
    const QString text = action.text();
    QString caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A trailing & has nothing to mark and is kept as text.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        caption += text.at(i);
    }
    return caption;
}

char AccessKeyOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            // toLatin1 gives 0 for a character outside Latin-1, which callers see as no key.
            return text.at(i + 1).toLatin1();
        }
    }
    return '\0';
}

} // namespace windowing
