/*
 * Gathers in memory what one page needs before an archive can be written. loadPageSources reads
 * the HTML first, because both the title and the list of references come from it, then has
 * loadResource fetch each reference in turn. Style sheets are read as text, pictures are drawn
 * from SVG. The first error ends the loading, so the caller gets either a whole page or a message.
 */
#include "page_sources.h"

#include "html_references.h"
#include "svg_raster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

Outcome<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));

    return file.readAll();
}

Outcome<QString> readUtf8(const QString &path)
{
    const auto bytes = readFile(path);
    if (!bytes)
        return Failed(bytes.error());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    // Decoding does not stop at bad bytes but puts replacement characters in their place, so the
    // error state has to be asked for.
    if (decoder.hasError())
        return Failed(QStringLiteral("%1 is not valid UTF-8").arg(path));

    return text;
}

Outcome<PageResource> loadResource(const QDir &dir, const QString &reference, const QMap<QString, PictureRow> &pictures)
{
    const QString path = dir.filePath(reference);
    PageResource resource;
    resource.reference = reference;
    // Only the last suffix is dropped: "img/lan.v2.svg" gives "lan.v2".
    resource.baseName = QFileInfo(reference).completeBaseName();
    if (reference.endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
        const auto text = readUtf8(path);
        if (!text)
            return Failed(text.error());
        resource.kind = PageResource::Kind::Stylesheet;
        resource.mimeType = "text/css";
        resource.extension = "css";
        resource.data = text->toUtf8();
        return resource;
    }
    // The key is the file name without its folder, so equal names in two folders share a row. A
    // picture without a row gets a default-constructed PictureRow.
    const PictureRow row = pictures.value(QFileInfo(reference).fileName());
    const auto image = rasterizeSvg(path, row);
    if (!image)
        return Failed(image.error());
    // The same comparison as in rasterizeSvg; the two must agree, or the type and extension would
    // not match the encoded bytes.
    const bool jpeg = row.format == "jpeg";
    resource.mimeType = jpeg ? "image/jpeg" : "image/png";
    resource.extension = jpeg ? "jpg" : "png";
    resource.data = *image;
    return resource;
}

} // namespace

Outcome<PageSources> loadPageSources(const QString &sourceDir, const PageRow &row,
                                     const QMap<QString, PictureRow> &pictures)
{
    const QDir dir(sourceDir);
    const auto html = readUtf8(dir.filePath(row.source));
    if (!html)
        return Failed(html.error());
    PageSources page;
    page.row = row;
    page.stem = QFileInfo(row.source).completeBaseName();
    page.html = *html;
    page.title = pageTitle(page.html);
    if (page.title.isEmpty())
        return Failed(QStringLiteral("%1 has no <title>").arg(row.source));

    for (const QString &reference : localFileReferences(page.html)) {
        auto resource = loadResource(dir, reference, pictures);
        if (!resource)
            return Failed(resource.error());
        page.resources.append(*resource);
    }
    return page;
}
