/*
 * Matches wanted file names to what a folder really holds by comparing derived keys. CaseKey
 * levels letter case and Unicode composition; NearNameKey builds on it and also drops the
 * extension and separators. NearNames uses both, the looser key to accept an entry and the
 * stricter one to exclude the name itself.
 */
#include "course/folderlookup.h"

#include "course/pagetable.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

namespace course {

namespace {

// Letter case and the composed or decomposed form of "й" and "ё" aside.
QString CaseKey(const QString &name) { return name.normalized(QString::NormalizationForm_C).toCaseFolded(); }

// The folder's entry names, at most kMaxListedEntries of them, sorted.
QStringList ListedNames(const QString &folder, QDir::Filters filters)
{
    QStringList names;
    QDirIterator it(folder, filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && names.size() < kMaxListedEntries) {
        it.next();
        names << it.fileName();
    }
    // Sorting follows the cut: past the limit, directory order decides which names are seen at
    // all.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QString EntryIgnoringCase(const QString &folder, const QString &name)
{
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QString key = CaseKey(name);
    for (const QString &entry : ListedNames(folder, QDir::AllEntries)) {
        if (CaseKey(entry) == key)
            return entry;
    }
    // Nothing matched, so the result may name no existing entry; callers have to test for that.
    return name;
}

QString ContentFolderUnder(const QString &root)
{
    return root + QLatin1Char('/') + EntryIgnoringCase(root, QString::fromUtf16(kContentFolder));
}

QString NearNameKey(const QString &name)
{
    QString key = CaseKey(name);
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    // A leading dot is not an extension: ".mht" keeps its text.
    if (dot > 0)
        key.truncate(dot);
    // "Лабораторная работа №1.mhtml" ends as "лабораторнаяработа1", the same key as "Лабораторная
    // работа1.mht". Composing in CaseKey first lets this one-character replacement catch a
    // decomposed "ё" too.
    key.replace(QChar(u'ё'), QChar(u'е'));
    // Blanks, underscores, dashes and the numero sign, however a course wrote them.
    static const QRegularExpression kSeparators(QStringLiteral("[\\s_\\-№#]"));
    key.remove(kSeparators);
    return key;
}

QStringList NearNames(const QString &folder, const QString &name)
{
    const QString caseKey = CaseKey(name);
    const QString key = NearNameKey(name);
    QStringList near;
    // A name made only of separators would otherwise match every other such name.
    if (key.isEmpty())
        return near;
    for (const QString &entry : ListedNames(folder, QDir::Files)) {
        if (CaseKey(entry) != caseKey && NearNameKey(entry) == key)
            near << entry;
    }
    return near;
}

} // namespace course
