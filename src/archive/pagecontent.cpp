#include "archive/pagecontent.h"

namespace browser {

namespace {

// Removes every `open`...`close` span; an unclosed one runs to the end.
// One pass: a page may hold very many.
void RemoveSpans(QByteArray &text, const QByteArray &open, const QByteArray &close)
{
    QByteArray kept;
    kept.reserve(text.size());
    qsizetype at = 0;
    for (qsizetype start; (start = text.indexOf(open, at)) >= 0;) {
        kept.append(text.constData() + at, start - at);
        const qsizetype end = text.indexOf(close, start + open.size());
        at = end < 0 ? text.size() : end + close.size();
    }
    kept.append(text.constData() + at, text.size() - at);
    text = kept;
}

// Where the element `name` starts, not one whose name only begins alike.
qsizetype FindElement(const QByteArray &text, const QByteArray &name, qsizetype from = 0)
{
    const QByteArray open = "<" + name;
    for (qsizetype at = text.indexOf(open, from); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype next = at + open.size();
        if (next >= text.size() || QByteArray(" \t\r\n>/").contains(text[next]))
            return at;
    }
    return -1;
}

} // namespace

bool HasVisibleContent(const QByteArray &html, const QByteArray &charset)
{
    // Text that is not ASCII-compatible cannot be looked at byte-wise.
    if (charset.toLower().startsWith("utf-16") || charset.toLower().startsWith("utf-32") ||
        html.startsWith("\xFF\xFE") || html.startsWith("\xFE\xFF"))
        return true;
    QByteArray text = html.toLower();
    RemoveSpans(text, "<!--", "-->");
    RemoveSpans(text, "<script", "</script>");
    RemoveSpans(text, "<style", "</style>");
    if (const qsizetype head = FindElement(text, "head"); head >= 0) {
        qsizetype end = text.indexOf("</head>", head);
        end = end >= 0 ? end + 7 : FindElement(text, "body", head);
        text.remove(head, (end < 0 ? text.size() : end) - head);
    }
    for (const char *element : {"<img", "<svg", "<iframe", "<frame", "<object", "<embed", "<video", "<canvas", "<input",
                                "<textarea", "<select", "<hr", "<table"})
        if (text.contains(element))
            return true;
    RemoveSpans(text, "<", ">");
    text.replace("&nbsp;", " ");
    return !text.trimmed().isEmpty();
}

} // namespace browser
