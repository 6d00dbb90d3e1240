/*
 * Finds and rewrites src and href values in HTML by pattern matching, without parsing the
 * document. Collecting and replacing share one pattern, so a value that is collected is found
 * again in the same spelling when its replacement is put in.
 */
#include "html_references.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &attributePattern()
{
    // Group 2 is the value without its quotes, and both users depend on that number. Only
    // double-quoted values match.
    static const QRegularExpression re(QStringLiteral(R"re(\b(src|href)\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isLocalFile(const QString &value)
{
    // A colon rules out values with a scheme, such as "http:" or "cid:"; '#' is a place within the
    // page, and a leading slash is not relative to it.
    if (value.isEmpty() || value.contains(QLatin1Char(':')) || value.startsWith(QLatin1Char('#')) ||
        value.startsWith(QLatin1Char('/')))
        return false;
    return value.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
           value.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
}

} // namespace

QStringList localFileReferences(const QString &html)
{
    QStringList found;
    auto it = attributePattern().globalMatch(html);
    while (it.hasNext()) {
        const QString value = it.next().captured(2);
        // The check for duplicates keeps the order of first appearance: a.svg, b.css, a.svg gives
        // a.svg, b.css.
        if (isLocalFile(value) && !found.contains(value))
            found << value;
    }
    return found;
}

QString replaceReferences(const QString &html, const QMap<QString, QString> &replacements)
{
    QString out;
    out.reserve(html.size());
    qsizetype done = 0;
    auto it = attributePattern().globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        const auto found = replacements.constFind(match.captured(2));
        if (found == replacements.constEnd())
            continue;
        // `done` is the position in the original text up to which output exists. In <img
        // src="a.svg"> the value spans 10 to 15, so the text before 10 is copied, the replacement
        // added, and copying resumes at the closing quote. A skipped match leaves `done` alone and
        // is copied with the next stretch.
        out += QStringView(html).mid(done, match.capturedStart(2) - done);
        out += *found;
        done = match.capturedEnd(2);
    }
    out += QStringView(html).mid(done);
    return out;
}

QString pageTitle(const QString &html)
{
    static const QRegularExpression re(QStringLiteral(R"re(<title>(.*?)</title>)re"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    // Without a title the capture is empty, and so is the result. Line breaks inside a title
    // become single spaces.
    return re.match(html).captured(1).simplified();
}
