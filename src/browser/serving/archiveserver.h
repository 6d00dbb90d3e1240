#pragma once

#include "browser/serving/archiveregistry.h"
#include "browser/serving/archivestore.h"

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

// Where an absolute reference made by a page goes.
struct ReferenceAnswer {
    enum Kind { Mapped, Blocked, Deferred };
    Kind kind = Blocked;
    QUrl target;    // the mht:// URL for Mapped and Deferred
    QString reason; // for Blocked: why, in a few words for the diagnostics
};

// The rules by which archives are served: kept apart from the web engine so
// that they can be tested and fuzzed on their own. Safe to use from any thread.
class ArchiveServer {
public:
    ArchiveServer(ArchiveRegistry &registry, ArchiveStore &store) : registry_(registry), store_(store) {}

    // A command of the reader opens a page: its files are looked at afresh,
    // once, for it and for the parts it asks for.
    void BeginCommand() { store_.BeginCommand(); }

    // An mht://course/token/path request; may parse the archive, so it may take long.
    ServeDecision Serve(const QUrl &url);
    // Serve for a task on another thread, whose exceptions nothing catches
    // (one leaving a pool task ends the program): any failure there, running
    // out of memory included, becomes our page naming the file.
    ServeDecision ServeOffThread(const QUrl &url) noexcept;
    // The same when it can be answered at once, for the user-interface
    // thread: from what is decoded already (redirects, not found, our own
    // pages, parts kept decoded). Nothing when the archive must be parsed
    // first or the part decoded (which may read the file): Serve does that
    // on another thread.
    std::optional<ServeDecision> TryServe(const QUrl &url);

    // Whether `url` leads to nothing, known now from the part index alone
    // (its archive at hand, or an address no archive stands for); never
    // parses, never decodes.
    bool MissingNow(const QUrl &url);
    // The type a part is served as, when its archive is at hand and `url`
    // names one of its parts; never parses.
    std::optional<QByteArray> ServedTypeNow(const QUrl &url);

    // An absolute reference (cid:, file:, http(s), ...) made by a page whose
    // URL is `context`: the mht:// URL that holds it, or nothing (blocked).
    // May parse the archive.
    std::optional<QUrl> MapReference(const QUrl &url, const QUrl &context);
    // The same without parsing, for the user-interface thread: an archive
    // not at hand gets a deferred mht:// URL that Serve resolves later. A
    // shown page's archive is at hand for what that page asks while its
    // command lasts; it is not for a later command once the file has
    // changed on disk or other archives have pushed it out of the cache,
    // and blocking there would lose links and parts the archive holds.
    ReferenceAnswer MapReferenceNow(const QUrl &url, const QUrl &context);

    // A root-relative reference `url` made by `page`, moved into page's
    // archive; nothing when `url` is in an archive already.
    std::optional<QUrl> IntoArchiveOf(const QUrl &url, const QUrl &page) const;

    ArchiveRegistry &Registry() { return registry_; }

private:
    // Where a request leads, found from the part index alone: a Content
    // decision has no bytes yet, `part` of `parsed` holds them.
    struct Route {
        Route(ServeDecision decision = {}, std::shared_ptr<const ParsedArchive> parsed = {}, int part = -1)
            : decision(std::move(decision)), parsed(std::move(parsed)), part(part)
        {
        }
        ServeDecision decision;
        std::shared_ptr<const ParsedArchive> parsed;
        int part;
    };
    Route Decide(const QUrl &url, const QString &archivePath, const ArchiveOrError &loaded);
    // The route from what is at hand; nothing when the archive must be parsed first.
    std::optional<Route> DecideNow(const QUrl &url);
    static ServeDecision WithBytes(Route route, const QUrl &url);
    std::optional<QUrl> Map(const QUrl &url, const QUrl &context, const QString &archivePath,
                            const ParsedArchive *parsed);
    std::optional<QUrl> SiblingPage(const QString &archivePath, const QUrl &reference);
    ServeDecision Notice(const QUrl &url);

    ArchiveRegistry &registry_;
    ArchiveStore &store_;
};

bool IsArchiveFileName(const QString &fileName);

} // namespace browser
