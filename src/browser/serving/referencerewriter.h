#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace browser {

// What a reference in a page stands for.
enum class ReferenceKind {
    Resource, // something the page shows or uses: a picture, a style sheet, a frame
    Base,     // the page's <base href>: what its later relative references resolve against
    Link,     // a link (<a>, <area>): given a new address only to stay within the page
};

// The address to write instead of `reference` (as written, entities and
// escapes undone, in the text's charset); nothing keeps it as it is.
using ReferenceMap = std::function<std::optional<QString>(const QString &reference, ReferenceKind kind)>;

// The page or style sheet with each reference to what it uses given the
// address `map` returns. Links are navigations, handled where the page is;
// they are asked about only so that one into the page itself can stay
// there. Forms are left alone. Text that is not ASCII-compatible is
// returned as it is.
QByteArray RewriteHtmlReferences(const QByteArray &html, const QByteArray &charset, const ReferenceMap &map);
QByteArray RewriteCssReferences(const QByteArray &css, const QByteArray &charset, const ReferenceMap &map);

} // namespace browser
