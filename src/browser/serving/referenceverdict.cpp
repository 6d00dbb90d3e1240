#include "browser/serving/referenceverdict.h"

#include "archive/parttypes.h"
#include "browser/serving/archiveserver.h"
#include "browser/serving/servinglog.h"

namespace browser {

namespace {

ReferenceVerdict AsIs() { return {ReferenceVerdict::AsIs, {}, {}, false}; }

ReferenceVerdict Redirected(const QUrl &target) { return {ReferenceVerdict::Redirected, target, {}, false}; }

ReferenceVerdict Blocked(const QString &reason, bool outside)
{
    return {ReferenceVerdict::Blocked, {}, reason, outside};
}

// An mht:// reference: in an archive of the course, or one of our own pages.
ReferenceVerdict InArchive(ArchiveServer &server, const QUrl &url, const QUrl &page, Asked asked)
{
    // A root-relative reference resolves onto the course's host, not into the page's archive.
    if (auto moved = server.IntoArchiveOf(url, page))
        return Redirected(*moved);
    if (asked == Asked::Request)
        return AsIs();
    // A link to a part the archive does not hold gets our page saying so,
    // instead of a click that does nothing.
    if (asked == Asked::Page && server.MissingNow(url))
        return Redirected(PageAddress::MissingPageUrl(url));
    // A part the view cannot show would be downloaded, a file written before
    // anyone is asked: a link, a frame or a refresh to it goes nowhere.
    if (const std::optional<QByteArray> type = server.ServedTypeNow(url); type && !IsShownInView(*type))
        return Blocked(QStringLiteral("a part of type %1, which the view would download").arg(QLatin1String(*type)),
                       false);
    return AsIs();
}

ReferenceVerdict Decided(ArchiveServer &server, const QUrl &url, const QUrl &page, Asked asked)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(kArchiveScheme))
        return InArchive(server, url, page, asked);
    // Frames may hold inline documents; a page of its own may not.
    if (scheme == QLatin1String("data"))
        return asked == Asked::Page ? Blocked(QStringLiteral("a data: address as a page of its own"), false) : AsIs();
    // A navigation to a cid: part goes on: its request is judged with the
    // page's others and moved into the archive then.
    if (asked != Asked::Request && (scheme == QLatin1String(kCidScheme) || url == QUrl(QStringLiteral("about:blank"))))
        return AsIs();
    // A file or web address (or a cid:): a part of this archive or a sibling
    // page. The initiator of a request is an origin, and all archives share
    // one: the page that asks is the one shown.
    const ReferenceAnswer answer = server.MapReferenceNow(url, page);
    if (answer.kind == ReferenceAnswer::Blocked)
        return Blocked(answer.reason, true);
    return Redirected(answer.target);
}

const char *NameOf(Asked asked)
{
    switch (asked) {
    case Asked::Request: return "request";
    case Asked::Frame: return "frame";
    case Asked::Page: return "page";
    }
    return "";
}

} // namespace

ReferenceVerdict Judge(ArchiveServer &server, const QUrl &url, const QUrl &page, Asked asked)
{
    ReferenceVerdict verdict = Decided(server, url, page, asked);
    if (verdict.kind == ReferenceVerdict::Blocked)
        qCInfo(BlockedLog).noquote() << "blocked" << NameOf(asked) << LoggedAddress(url) << "of" << LoggedAddress(page)
                                     << "-" << verdict.reason;
    return verdict;
}

} // namespace browser
