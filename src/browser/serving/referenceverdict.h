#pragma once

#include <QString>
#include <QUrl>

namespace browser {

class ArchiveServer;

// How a reference reaches us: as a request the engine makes (the interceptor
// sees every one, a page's parts and its navigations alike), or as a
// navigation of the shown page or of a frame in it, before it starts.
enum class Asked { Request, Frame, Page };

// What becomes of one reference.
struct ReferenceVerdict {
    enum Kind { AsIs, Redirected, Blocked };
    Kind kind = Blocked;
    QUrl target;          // Redirected: where it goes instead
    QString reason;       // Blocked: why, in a few words for the diagnostics
    bool outside = false; // Blocked: it leads out of the textbook (a followed link gets the notice)
};

// The one rule for a reference `url` made by the page shown at `page`: served
// as it is, redirected (into the page's archive, to a page beside it, to our
// page for a missing part), or blocked (the network, other files, a part the
// view would download). For the user-interface thread: never parses, never
// decodes a part. A redirect's target asked again is served as it is, so
// that the engine never redirects its own redirect. Every block is logged
// with its reason under "textbook.serving.blocked".
ReferenceVerdict Judge(ArchiveServer &server, const QUrl &url, const QUrl &page, Asked asked);

} // namespace browser
