#include "page_sources.h"

#include "html_references.h"
#include "svg_raster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

std::optional<QByteArray> readFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QString> readUtf8(const QString &path, QString &error)
{
    const auto bytes = readFile(path, error);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("%1 is not valid UTF-8").arg(path);
        return std::nullopt;
    }
    return text;
}

std::optional<PageResource> loadResource(const QDir &dir, const QString &reference,
                                         const QMap<QString, PictureRow> &pictures, QString &error)
{
    const QString path = dir.filePath(reference);
    PageResource resource;
    resource.reference = reference;
    resource.baseName = QFileInfo(reference).completeBaseName();
    if (reference.endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
        const auto text = readUtf8(path, error);
        if (!text)
            return std::nullopt;
        resource.kind = PageResource::Kind::Stylesheet;
        resource.mimeType = "text/css";
        resource.extension = "css";
        resource.data = text->toUtf8();
        return resource;
    }
    const PictureRow row = pictures.value(QFileInfo(reference).fileName());
    const auto image = rasterizeSvg(path, row, error);
    if (!image)
        return std::nullopt;
    const bool jpeg = row.format == "jpeg";
    resource.mimeType = jpeg ? "image/jpeg" : "image/png";
    resource.extension = jpeg ? "jpg" : "png";
    resource.data = *image;
    return resource;
}

} // namespace

std::optional<PageSources> loadPageSources(const QString &sourceDir, const PageRow &row,
                                           const QMap<QString, PictureRow> &pictures, QString &error)
{
    const QDir dir(sourceDir);
    const auto html = readUtf8(dir.filePath(row.source), error);
    if (!html)
        return std::nullopt;
    PageSources page;
    page.row = row;
    page.stem = QFileInfo(row.source).completeBaseName();
    page.html = *html;
    page.title = pageTitle(page.html);
    if (page.title.isEmpty()) {
        error = QStringLiteral("%1 has no <title>").arg(row.source);
        return std::nullopt;
    }
    for (const QString &reference : localFileReferences(page.html)) {
        auto resource = loadResource(dir, reference, pictures, error);
        if (!resource)
            return std::nullopt;
        page.resources.append(*resource);
    }
    return page;
}
