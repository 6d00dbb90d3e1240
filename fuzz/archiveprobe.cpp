#include "archiveprobe.h"

#include "browser/serving/archiveserver.h"
#include "browser/serving/errorpage.h"
#include "archive/partindex.h"
#include "browser/serving/partreferences.h"
#include "archive/parttypes.h"

#include <QFileInfo>
#include <QList>

#include <cstdlib>

using namespace browser;

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Always the same parsed archive, whatever path is asked for.
class FixedStore : public ArchiveStore {
public:
    explicit FixedStore(std::shared_ptr<const ParsedArchive> parsed) : parsed_(std::move(parsed)) {}
    ArchiveOrError Load(const QString &) override { return parsed_; }
    std::shared_ptr<const ParsedArchive> Peek(const QString &) override { return parsed_; }

private:
    std::shared_ptr<const ParsedArchive> parsed_;
};

const QString kData = QStringLiteral("/fuzz/Data");

// An mht:// URL that the page may be sent to: its own archive, a page of
// its folder, or one of ours.
void RequireInside(const QUrl &url, const QUrl &page, ArchiveRegistry &registry)
{
    Require(url.scheme() == QLatin1String(kArchiveScheme));
    if (PageAddress::TokenOf(url) == PageAddress::TokenOf(page) || PageAddress::IsOwnPage(url))
        return;
    const QString path = registry.PathOf(url);
    Require(!path.isEmpty() && QFileInfo(path).absolutePath() == kData);
}

} // namespace

void ProbeArchive(const QByteArray &bytes)
{
    const ParseResult result = ParseArchive(bytes);
    if (!result) {
        Require(!DescribeArchiveError(kData + QStringLiteral("/p.mht"), result.error()).isEmpty());
        return;
    }
    const MhtArchive &archive = result.value();
    Require(archive.root >= 0 && size_t(archive.root) < archive.parts.size());
    const PartIndex index(archive);
    // Every part is served under a path of its own that leads back to it.
    for (int i = 0; i < int(archive.parts.size()); ++i) {
        const QString path = index.ServePath(i);
        Require(path.startsWith(QLatin1Char('/')));
        Require(index.FindByServePath(path) == i);
    }
    // Parts are decoded when asked for; the start of one is that of the whole.
    for (const MhtPart &part : archive.parts) {
        const QByteArray start = part.data.DecodedStart(kSniffedBytes);
        Require(part.data.Decoded().left(kSniffedBytes) == start);
    }
}

void ProbeResolver(const QByteArray &bytes, const QByteArray &requests)
{
    ParseResult result = ParseArchive(bytes);
    if (!result.has_value())
        return;
    const auto parsed = MakeParsedArchive(kData + QStringLiteral("/page.mht"), std::move(result).value());
    FixedStore store(parsed);
    ArchiveRegistry registry;
    ArchiveServer server(registry, store);
    const QUrl start = registry.PageUrl(kData + QStringLiteral("/page.mht"));
    const ServeDecision first = server.Serve(start);
    Require(first.kind == ServeDecision::Redirect || first.kind == ServeDecision::Content);
    const QUrl page = first.kind == ServeDecision::Redirect ? first.target : start;
    RequireInside(page, start, registry);

    QList<QByteArray> lines = requests.split('\n');
    for (const MhtPart &part : parsed->archive.parts)
        lines << part.location.toUtf8() << "cid:" + part.contentId.toUtf8();
    for (const QByteArray &line : lines) {
        const QUrl reference(QString::fromUtf8(line));
        const QUrl asked = page.resolved(reference);
        const ServeDecision served = server.Serve(asked);
        if (served.kind == ServeDecision::Redirect)
            RequireInside(served.target, page, registry);
        if (served.kind == ServeDecision::Content) {
            // A part of the archive, as it is served (pages with their references moved into it).
            bool held = false;
            for (int i = 0; i < int(parsed->archive.parts.size()) && !held; ++i)
                held = ServedBytes(parsed->archive, i, asked, parsed->index) == served.data;
            Require(held);
        }
        // Our own answers are final: the interceptor never moves them again.
        if (auto mapped = server.MapReference(reference, page)) {
            RequireInside(*mapped, page, registry);
            Require(!server.IntoArchiveOf(*mapped, page));
        }
        const ReferenceAnswer now = server.MapReferenceNow(reference, page);
        if (now.kind != ReferenceAnswer::Blocked) {
            RequireInside(now.target, page, registry);
            Require(!server.IntoArchiveOf(now.target, page));
        }
        if (auto moved = server.IntoArchiveOf(asked, page))
            Require(!server.IntoArchiveOf(*moved, page));
    }
}
