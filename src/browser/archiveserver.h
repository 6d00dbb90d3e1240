#pragma once

#include "browser/archivecache.h"
#include "browser/archiveregistry.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace browser {

// What to answer to one request for archive content.
struct ServeDecision {
    enum Kind { Content, Redirect, ErrorPage, NotFound };
    Kind kind = NotFound;
    QByteArray contentType; // mime type with charset, for Content and ErrorPage
    QByteArray data;
    QUrl target; // for Redirect
};

// The rules by which archives are served: kept apart from the web engine so
// that they can be tested and fuzzed on their own.
class ArchiveServer {
public:
    ArchiveServer(ArchiveRegistry &registry, ArchiveCache &cache)
        : registry_(registry), cache_(cache) {}

    // An mht://token/path request.
    ServeDecision Serve(const QUrl &url);
    // An absolute reference (cid:, file:, http(s), ...) made by a page whose
    // URL is `context`: the mht:// URL that holds it, or nothing (blocked).
    std::optional<QUrl> MapReference(const QUrl &url, const QUrl &context);

    ArchiveRegistry &Registry() { return registry_; }

private:
    std::optional<QUrl> SiblingPage(const QString &archivePath, const QString &fileName);

    ArchiveRegistry &registry_;
    ArchiveCache &cache_;
};

bool IsArchiveFileName(const QString &fileName);

} // namespace browser
