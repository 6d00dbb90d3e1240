#include "browser/serving/archiveserver.h"

#include "browser/serving/errorpage.h"
#include "browser/serving/partreferences.h"
#include "course/folderlookup.h"

#include <QFileInfo>
#include <algorithm>
#include <QUrlQuery>

namespace browser {

namespace {

// The URL of `base`'s archive with an already encoded path and query.
QUrl WithPath(const QUrl &base, const QString &pathAndQuery) { return PageAddress::InArchiveOf(base, pathAndQuery); }

bool IsTokenText(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               QByteArray("!#$&+-.^_`|~/:").contains(c);
    });
}

// Whatever the archive wrote, the engine gets a well-formed type.
QByteArray ContentTypeOf(const MhtPart &part)
{
    QByteArray type = IsTokenText(part.mimeType) ? part.mimeType : QByteArray("application/octet-stream");
    if (IsTokenText(part.charset))
        type += "; charset=" + part.charset;
    return type;
}

ServeDecision OwnPage(const QByteArray &html)
{
    return {ServeDecision::ErrorPage, "text/html; charset=utf-8", html, {}};
}

// "c:\dir\page.mht" written without file:, which URL parsers take for a scheme "c".
bool IsDriveLetterScheme(const QString &scheme) { return scheme.size() == 1 && scheme.at(0).isLetter(); }

// A sibling that a page's link may open: one whose real path is in the
// folder it is named in (a missing one gets our page saying so). The
// course's own pages may be links the teacher made; a page's link to a
// sibling that leads elsewhere would open any file on the disk.
bool InCourseFolder(const QString &sibling)
{
    const QFileInfo info(sibling);
    if (!info.exists() && !info.isSymLink())
        return true;
    const QString real = info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return !real.isEmpty() && !folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool IsArchiveFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".mht"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".mhtml"), Qt::CaseInsensitive);
}

ServeDecision ArchiveServer::Notice(const QUrl &url)
{
    const QUrlQuery query(url);
    if (PageAddress::IsMissingPage(url)) {
        const QString path = registry_.PathOf(query.queryItemValue(QStringLiteral("page")));
        const QString name = query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        return OwnPage(NoticePageHtml(
            path, name.isEmpty()
                      ? QStringLiteral("Ссылка ведёт на страницу, которой нет в этом веб-архиве.")
                      : QStringLiteral("Ссылка ведёт на страницу «%1», которой нет в этом веб-архиве.").arg(name)));
    }
    if (!PageAddress::IsRenderEnded(url))
        return {};
    const QString path = registry_.PathOf(query.queryItemValue(QStringLiteral("page")));
    const int status = query.queryItemValue(QStringLiteral("status")).toInt();
    const QString why =
        status == 2
            ? QStringLiteral("был остановлен извне")
            : QStringLiteral("завершился аварийно (код %1)").arg(query.queryItemValue(QStringLiteral("code")).toInt());
    return OwnPage(NoticePageHtml(
        path, QStringLiteral("Процесс веб-движка, показывавший страницу, %1. Страница была открыта заново, "
                             "но и тогда показать её не удалось.")
                  .arg(why)));
}

std::optional<QUrl> ArchiveServer::SiblingPage(const QString &archivePath, const QUrl &reference)
{
    // Only the file name counts: a link never leads out of the archive's folder.
    QString name = reference.fileName(QUrl::FullyDecoded);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    if (name.isEmpty() || name.contains(QLatin1Char('/')) ||
        std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        return std::nullopt;
    // Names as the menu finds them: ignoring letter case, the exact name first
    // (a course made elsewhere links «работа2.mht» to «Работа2.MHT»).
    const QString dir = QFileInfo(archivePath).absolutePath();
    const auto inFolder = [&dir](const QString &entry) {
        return dir + QLatin1Char('/') + course::EntryIgnoringCase(dir, entry);
    };
    if (IsArchiveFileName(name)) {
        const QString page = inFolder(name);
        return InCourseFolder(page) ? registry_.PageUrl(page) : std::optional<QUrl>();
    }
    // A page saved as .htm that the course holds as an archive of the same name.
    if (name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
        for (const char *suffix : {".mht", ".mhtml"}) {
            const QString candidate = inFolder(stem + QLatin1String(suffix));
            if (QFileInfo(candidate).isFile() && InCourseFolder(candidate))
                return registry_.PageUrl(candidate);
        }
    }
    return std::nullopt;
}

ArchiveServer::Route ArchiveServer::Decide(const QUrl &url, const QString &archivePath, const ArchiveOrError &loaded)
{
    if (!loaded)
        return {OwnPage(ErrorPageHtml(archivePath, loaded.error()))};
    const ParsedArchive &parsed = *loaded.value();
    const PartIndex &index = parsed.index;
    const QString path = PageAddress::PathInArchive(url);

    if (const auto reference = PageAddress::DeferredReference(path)) {
        if (auto target = Map(*reference, url, archivePath, &parsed))
            return {{ServeDecision::Redirect, {}, {}, *target}};
        return {};
    }
    // "/" leads to the root part's own address, and an address made for
    // another state of the file (or for none) to the file as it is now.
    const bool root = path == QLatin1String("/") && index.RootServePath() != path;
    if (root || PageAddress::VersionOf(url) != parsed.version) {
        const QUrl current = PageAddress::WithVersion(url, parsed.version);
        return {{ServeDecision::Redirect, {}, {}, root ? WithPath(current, index.RootServePath()) : current}};
    }

    const int part = index.FindByServePath(path);
    if (part >= 0)
        return {
            {ServeDecision::Content, ContentTypeOf(parsed.archive.parts[size_t(part)]), {}, {}}, loaded.value(), part};
    if (auto sibling = SiblingPage(archivePath, url))
        return {{ServeDecision::Redirect, {}, {}, *sibling}};
    return {};
}

ServeDecision ArchiveServer::WithBytes(Route route, const QUrl &url)
{
    if (route.part >= 0)
        route.decision.data = ServedBytes(route.parsed->archive, route.part, url, route.parsed->index);
    return route.decision;
}

std::optional<ArchiveServer::Route> ArchiveServer::DecideNow(const QUrl &url)
{
    if (PageAddress::IsOwnPage(url))
        return Route{Notice(url)};
    const QString archivePath = registry_.PathOf(url);
    if (archivePath.isEmpty())
        return Route{};
    if (auto parsed = store_.Peek(archivePath))
        return Decide(url, archivePath, parsed);
    return std::nullopt;
}

std::optional<ServeDecision> ArchiveServer::TryServe(const QUrl &url)
{
    std::optional<Route> route = DecideNow(url);
    if (!route || (route->part >= 0 && !route->parsed->archive.parts[size_t(route->part)].data.IsKept()))
        return std::nullopt;
    return WithBytes(std::move(*route), url);
}

bool ArchiveServer::MissingNow(const QUrl &url)
{
    const std::optional<Route> route = DecideNow(url);
    return route && route->decision.kind == ServeDecision::NotFound;
}

std::optional<QByteArray> ArchiveServer::ServedTypeNow(const QUrl &url)
{
    const QString archivePath = PageAddress::IsOwnPage(url) ? QString() : registry_.PathOf(url);
    const auto parsed = archivePath.isEmpty() ? nullptr : store_.Peek(archivePath);
    if (!parsed)
        return std::nullopt;
    const int part = parsed->index.FindByServePath(PageAddress::PathInArchive(url));
    if (part < 0)
        return std::nullopt;
    const QByteArray type = ContentTypeOf(parsed->archive.parts[size_t(part)]);
    const qsizetype parameters = type.indexOf(';');
    return parameters < 0 ? type : type.left(parameters);
}

std::optional<QUrl> ArchiveServer::IntoArchiveOf(const QUrl &url, const QUrl &page) const
{
    // A root-relative reference ("/dir/x.png") resolves onto the course's
    // host itself, not into the page's archive: its first segment names no
    // archive.
    if (!PageAddress::IsCourseAddress(url) || !registry_.PathOf(url).isEmpty() || registry_.PathOf(page).isEmpty())
        return std::nullopt;
    return WithPath(page, PageAddress::PathAndQuery(url));
}

ServeDecision ArchiveServer::Serve(const QUrl &url)
{
    if (PageAddress::IsOwnPage(url))
        return Notice(url);
    const QString archivePath = registry_.PathOf(url);
    if (archivePath.isEmpty())
        return {};
    // Load answers from the cache when it can: one look-up, one stamp.
    return WithBytes(Decide(url, archivePath, store_.Load(archivePath)), url);
}

ServeDecision ArchiveServer::ServeOffThread(const QUrl &url) noexcept
{
    QString why;
    try {
        return Serve(url);
    } catch (const std::bad_alloc &) {
        why = QStringLiteral("Не хватило памяти, чтобы прочитать файл.");
    } catch (...) {
        why = QStringLiteral("При чтении файла произошла внутренняя ошибка.");
    }
    try {
        return OwnPage(NoticePageHtml(registry_.PathOf(url), why));
    } catch (...) {
        return {}; // not even that page fits: the request fails as not found
    }
}

std::optional<QUrl> ArchiveServer::Map(const QUrl &url, const QUrl &context, const QString &archivePath,
                                       const ParsedArchive *parsed)
{
    if (parsed) {
        const int part = parsed->index.FindByReference(url);
        if (part >= 0)
            return WithPath(context, parsed->index.ServePath(part));
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file") || scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        IsDriveLetterScheme(scheme))
        return SiblingPage(archivePath, url);
    return std::nullopt;
}

std::optional<QUrl> ArchiveServer::MapReference(const QUrl &url, const QUrl &context)
{
    if (context.scheme() != QLatin1String(kArchiveScheme))
        return std::nullopt;
    const QString archivePath = registry_.PathOf(context);
    if (archivePath.isEmpty())
        return std::nullopt;
    const ArchiveOrError loaded = store_.Load(archivePath);
    return Map(url, context, archivePath, loaded ? loaded.value().get() : nullptr);
}

ReferenceAnswer ArchiveServer::MapReferenceNow(const QUrl &url, const QUrl &context)
{
    if (context.scheme() != QLatin1String(kArchiveScheme))
        return {ReferenceAnswer::Blocked, {}, QStringLiteral("asked by no page of the textbook")};
    const QString archivePath = registry_.PathOf(context);
    if (archivePath.isEmpty())
        return {ReferenceAnswer::Blocked, {}, QStringLiteral("asked by a page of no archive")};
    if (auto parsed = store_.Peek(archivePath)) {
        if (auto target = Map(url, context, archivePath, parsed.get()))
            return {ReferenceAnswer::Mapped, *target, {}};
        return {ReferenceAnswer::Blocked,
                {},
                QStringLiteral("neither a part of %1 nor a page beside it").arg(QFileInfo(archivePath).fileName())};
    }
    return {ReferenceAnswer::Deferred, PageAddress::DeferredUrl(context, url), {}};
}

} // namespace browser
