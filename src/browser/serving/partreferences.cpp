/*
 * Decides which address, if any, replaces each reference in a saved page or style sheet before it
 * is served. ServedBytes decodes the part and gives the rewriter a callback into a single
 * PartReferences, which sends links to WithinPart and the rest to Target. Target looks the address
 * up in the archive's index and moves a <base> into the archive as well. Since a <base> changes
 * what later relative references resolve against, references must be asked about in the order they
 * stand in the page.
 */
#include "browser/serving/partreferences.h"

#include "browser/serving/archiveregistry.h"

#include <utility>

namespace browser {

namespace {

bool IsSpecialScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file") ||
           scheme == QLatin1String("ftp") || scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
}

// The reference as the engine reads it: web and file addresses take
// backslashes for slashes.
QUrl ParseReference(const QString &reference)
{
    const qsizetype colon = reference.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? reference.left(colon).toLower() : QString();
    if (!IsSpecialScheme(scheme))
        return QUrl(reference, QUrl::TolerantMode);
    QString text = reference;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QUrl(text, QUrl::TolerantMode);
}

bool IsInArchive(const QUrl &url, const QString &token)
{
    return PageAddress::IsCourseAddress(url) && PageAddress::TokenOf(url) == token;
}

} // namespace

PartReferences::PartReferences(const QUrl &partUrl, const PartIndex &index, int part)
    : partUrl_(partUrl), base_(partUrl), index_(index), part_(part)
{
}

std::optional<QString> PartReferences::WithinPart(const QString &reference) const
{
    QUrl url = ParseReference(reference);
    if (!url.isValid() || !url.hasFragment())
        return std::nullopt;
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    if (url.isRelative())
        url = base_.resolved(url);
    // An address in our own scheme counts only if it carries this part's token, and is then looked
    // up by its path; any other goes to the index as a reference.
    const int part = url.scheme() == QLatin1String(kArchiveScheme)
                         ? (IsInArchive(url, PageAddress::TokenOf(partUrl_))
                                ? index_.FindByServePath(PageAddress::PathInArchive(url))
                                : -1)
                         : index_.FindByReference(url);
    if (part < 0 || part != part_)
        return std::nullopt;
    return QLatin1Char('#') + fragment;
}

std::optional<QString> PartReferences::operator()(const QString &reference, ReferenceKind kind)
{
    if (kind == ReferenceKind::Link)
        return WithinPart(reference);
    // Only a page's first <base> counts, as in the engine.
    if (kind == ReferenceKind::Base && std::exchange(baseSeen_, true))
        return std::nullopt;
    const std::optional<QUrl> target = Target(reference, kind);
    if (!target)
        return std::nullopt;
    return target->toString(QUrl::FullyEncoded);
}

std::optional<QUrl> PartReferences::Target(const QString &reference, ReferenceKind kind)
{
    QUrl url = ParseReference(reference);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Our own addresses, inline data and the like are left to the engine and
    // to our request handling; "//host/x" leaves the course's host.
    if (scheme == QLatin1String(kArchiveScheme) || scheme == QLatin1String("data") ||
        scheme == QLatin1String("about") || scheme == QLatin1String("javascript") || scheme == QLatin1String("blob") ||
        reference.startsWith(QLatin1String("//")))
        return std::nullopt;
    const QString token = PageAddress::TokenOf(partUrl_);
    // Kept aside because the target is built anew from a path in the archive, which would lose it;
    // it is put back at the end.
    const QString fragment = url.fragment(QUrl::FullyEncoded);
    if (url.isRelative())
        url = base_.resolved(url);

    std::optional<QUrl> target;
    if (url.scheme() == QLatin1String(kArchiveScheme)) {
        if (IsInArchive(url, token)) {
            // The <base> stays as written, yet base_ must follow it, or later relative references
            // would be resolved against the part.
            if (kind == ReferenceKind::Base)
                base_ = url;
            return std::nullopt; // the engine resolves it into the archive itself
        }
        if (!PageAddress::IsCourseAddress(url))
            return std::nullopt;
        // "/x.png" or "../../x.png": above the archive's own path.
        target = PageAddress::InArchiveOf(partUrl_, PageAddress::PathAndQuery(url));
    } else if (kind == ReferenceKind::Base) {
        // A folder of the saved site: where its parts are served.
        target = PageAddress::InArchiveOf(partUrl_, index_.ServePathOfLocation(url));
    } else {
        const int part = index_.FindByReference(url);
        if (part < 0)
            return std::nullopt;
        target = PageAddress::InArchiveOf(partUrl_, index_.ServePath(part));
    }
    // Taken before the fragment is added: later relative references must resolve here against the
    // address the engine will read in the page.
    if (kind == ReferenceKind::Base)
        base_ = *target;
    if (!fragment.isEmpty())
        target->setFragment(fragment, QUrl::TolerantMode);
    return target;
}

QByteArray ServedBytes(const MhtArchive &archive, int number, const QUrl &partUrl, const PartIndex &index)
{
    // `number` must be a valid index into the parts: nothing checks it here.
    const MhtPart &part = archive.parts[size_t(number)];
    const bool html = part.mimeType == "text/html" || part.mimeType == "application/xhtml+xml";
    const bool css = part.mimeType == "text/css";
    QByteArray bytes = part.data.Decoded();
    if (!html && !css)
        return bytes;
    // One object per call, so each page starts with its own address as base and no <base> seen.
    // The map holds it by reference and must not outlive this function.
    PartReferences references(partUrl, index, number);
    const ReferenceMap map = [&references](const QString &reference, ReferenceKind kind) {
        return references(reference, kind);
    };
    const QByteArray charset = part.charset.isEmpty() ? index.Charset() : part.charset;
    return html ? RewriteHtmlReferences(bytes, charset, map) : RewriteCssReferences(bytes, charset, map);
}

} // namespace browser
