#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace browser {

inline constexpr const char *kArchiveScheme = "mht";
inline constexpr const char *kCidScheme = "cid";
// Every archive of the course is served under this one host, each under a
// path of its own: one site, so the engine keeps one page process for all.
inline constexpr const char *kCourseHost = "course";

// Every address the reader serves, written and read here only:
//
// | mht://course/<token>/                      | an archive's page as a command opens it      |
// | mht://course/<token>.<version>/<path>      | a part of the archive as the file is now     |
// | …/_part/N/<path>                           | a part whose location repeats or is too long |
// | …/_cid/<id>                                | a part with only a Content-ID                |
// | …/_/<host>/<path>, …/_/<scheme>/<address>  | a part saved from another host or scheme     |
// | …/_ref/<reference>                         | a reference asked before its archive parsed  |
// | mht://reader/missing?page=&name=           | our page: a link to what the archive lacks   |
// | mht://reader/render-ended?page=&status=&code= | our page: the engine's page process ended |
//
// <token> stands for the archive file's path, <version> for its stamp.
class PageAddress {
public:
    // An archive's address: `pathAndQuery` (already encoded) inside the
    // archive whose first segment is `segment` ("<token>" or
    // "<token>.<version>"). Never one whose path could leave the archive or
    // change the host.
    static QUrl ArchiveUrl(const QString &segment, const QString &pathAndQuery);
    // Whether `url` is under the course's host (an archive's address).
    static bool IsCourseAddress(const QUrl &url);
    // The token of an archive address; empty for any other address.
    static QString TokenOf(const QUrl &url);
    // The version of the file an archive address was made for; empty when none.
    static QString VersionOf(const QUrl &url);
    // `pathAndQuery` (already encoded) in the archive of `url`, at its version.
    static QUrl InArchiveOf(const QUrl &url, const QString &pathAndQuery);
    // `url` at the archive's `version`.
    static QUrl WithVersion(const QUrl &url, const QString &version);
    // The path (with query) inside the archive, "/" for its root.
    static QString PathInArchive(const QUrl &url);
    // The encoded path and query of any address, "/" for an empty path.
    static QString PathAndQuery(const QUrl &url);
    // The page any address shows, without the place in it (#fragment).
    static QUrl PageOf(const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); }

    // Paths inside an archive for parts its own locations cannot name.
    static QString DuplicatePath(int part, const QString &path);
    // `path` without its "/_part/N" in front; empty when it has none.
    static QString WithoutDuplicatePrefix(const QString &path);
    static QString ContentIdPath(const QString &encodedId);
    static QString OtherHostPath(const QString &host, const QString &pathAndQuery);
    static QString OtherSchemePath(const QString &scheme, const QString &encodedAddress);

    // A reference asked from the page at `context` before its archive was
    // parsed, and the reference such an address holds.
    static QUrl DeferredUrl(const QUrl &context, const QUrl &reference);
    static std::optional<QUrl> DeferredReference(const QString &pathInArchive);

    // Our own pages: the one telling that a link led to `url`, which its
    // archive does not hold; the one telling that the engine's page process
    // ended while it showed `pageUrl` and showing it again failed as well.
    static bool IsOwnPage(const QUrl &url);
    static QUrl MissingPageUrl(const QUrl &url);
    static bool IsMissingPage(const QUrl &url);
    static QUrl RenderEndedUrl(const QUrl &pageUrl, int status, int exitCode);
    static bool IsRenderEnded(const QUrl &url);
};

} // namespace browser
