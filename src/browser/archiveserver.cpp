/*
 * Answers requests for archive URLs and turns references found in pages into such URLs. The URL's
 * host is a token that the registry maps to a file, the cache supplies the parsed archive, and its
 * index finds the part. Where the archive has no match, both Serve and MapReference fall back to
 * an archive of that name in the same folder.
 */
#include "browser/archiveserver.h"

#include "browser/errorpage.h"

#include <QFileInfo>

namespace browser {

namespace {

QUrl WithPath(const QUrl &base, const QString &pathAndQuery)
{
    // The text is joined and parsed as a whole, so that a "?" in pathAndQuery starts the query. It
    // must begin with "/", or it would run into the host; serve paths from the index do.
    return QUrl(base.scheme() + QStringLiteral("://") + base.host() + pathAndQuery,
                QUrl::TolerantMode);
}

QByteArray ContentTypeOf(const MhtPart &part)
{
    QByteArray type = part.mimeType.isEmpty() ? QByteArray("application/octet-stream") : part.mimeType;
    if (!part.charset.isEmpty())
        type += "; charset=" + part.charset;
    return type;
}

QString RequestPath(const QUrl &url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return path;
}

} // namespace

bool IsArchiveFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".mht"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".mhtml"), Qt::CaseInsensitive);
}

std::optional<QUrl> ArchiveServer::SiblingPage(const QString &archivePath, const QString &fileName)
{
    // Only the file name counts: a link never leads out of the archive's folder.
    if (!IsArchiveFileName(fileName) || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')))
        return std::nullopt;
    // Whether the file exists is not checked here; Serve finds out when it loads it.
    return registry_.PageUrl(QFileInfo(archivePath).absolutePath() + QLatin1Char('/') + fileName);
}

ServeDecision ArchiveServer::Serve(const QUrl &url)
{
    const QString archivePath = registry_.PathOf(url.host());
    const QString path = RequestPath(url);
    const bool isPageRequest = path == QLatin1String("/");
    if (archivePath.isEmpty())
        return {};

    ArchiveOrError loaded = cache_.Load(archivePath);
    if (auto *error = std::get_if<ArchiveError>(&loaded)) {
        // Only a request for the page itself gets the error as a page; an image or script gets the
        // default answer.
        if (!isPageRequest)
            return {};
        return {ServeDecision::ErrorPage, "text/html; charset=utf-8",
                ErrorPageHtml(archivePath, *error), {}};
    }
    const auto &parsed = std::get<std::shared_ptr<const ParsedArchive>>(loaded);
    const PartIndex &index = parsed->index;
    // The root page moves to its own path, say "/a/b.htm", so that its relative references resolve
    // beside it. A root already served under "/" is not redirected, which would go round for ever.
    if (isPageRequest && index.RootServePath() != path)
        return {ServeDecision::Redirect, {}, {}, WithPath(url, index.RootServePath())};

    const int part = index.FindByServePath(path);
    if (part >= 0) {
        const MhtPart &found = parsed->archive.parts[size_t(part)];
        return {ServeDecision::Content, ContentTypeOf(found), found.data, {}};
    }
    // Parts of the archive come first; this catches a relative link such as "ch2.mht" to a
    // neighbouring file.
    if (auto sibling = SiblingPage(archivePath, url.fileName(QUrl::FullyDecoded)))
        return {ServeDecision::Redirect, {}, {}, *sibling};
    return {};
}

std::optional<QUrl> ArchiveServer::MapReference(const QUrl &url, const QUrl &context)
{
    if (context.scheme() != QLatin1String(kArchiveScheme))
        return std::nullopt;
    const QString archivePath = registry_.PathOf(context.host());
    if (archivePath.isEmpty())
        return std::nullopt;
    // A failed load does not end the search, since a sibling can be named without the archive's
    // contents.
    ArchiveOrError loaded = cache_.Load(archivePath);
    if (auto *parsed = std::get_if<std::shared_ptr<const ParsedArchive>>(&loaded)) {
        const int part = (*parsed)->index.FindByReference(url);
        if (part >= 0)
            return WithPath(context, (*parsed)->index.ServePath(part));
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file") || scheme == QLatin1String("http") ||
        scheme == QLatin1String("https"))
        return SiblingPage(archivePath, url.fileName(QUrl::FullyDecoded));
    return std::nullopt;
}

} // namespace browser
