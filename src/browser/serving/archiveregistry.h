#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

namespace browser {

inline constexpr const char *kArchiveScheme = "mht";
inline constexpr const char *kCidScheme = "cid";
// Every archive of the course is served under this one host, each under a
// path of its own: one site, so the engine keeps one page process for all.
inline constexpr const char *kCourseHost = "course";

// Maps archive files to the token that opens their mht:// URLs' path
// (mht://course/<token>/<part's path>) and back. The token hides the file's
// path from the page. A page is shown under its archive's token with the
// version of the file it was read from (mht://course/<token>.<version>/…),
// so that a file replaced on disk never shows what the engine kept of the
// one before.
class ArchiveRegistry {
public:
    static QString TokenFor(const QString &absolutePath);

    // The one form of an archive's URL: `pathAndQuery` (already encoded) of
    // the archive with `token`. Never one whose path could leave the archive
    // or change the host.
    static QUrl ArchiveUrl(const QString &token, const QString &pathAndQuery);
    // The token of an archive URL; empty for any other URL.
    static QString TokenOf(const QUrl &url);
    // The version of the file an archive URL was made for; empty when none.
    static QString VersionOf(const QUrl &url);
    // `pathAndQuery` (already encoded) in the archive of `url`, at its version.
    static QUrl InArchiveOf(const QUrl &url, const QString &pathAndQuery);
    // `url` at the archive's `version`.
    static QUrl WithVersion(const QUrl &url, const QString &version);
    // The path (with query) inside the archive, "/" for its root.
    static QString PathInArchive(const QUrl &url);

    // URL that opens the archive's root page.
    QUrl PageUrl(const QString &absolutePath);
    // The archive a token stands for; empty when it was never registered.
    QString PathOf(const QString &token) const;
    QString PathOf(const QUrl &url) const { return PathOf(TokenOf(url)); }

private:
    mutable QMutex mutex_;
    QHash<QString, QString> paths_;
};

} // namespace browser
