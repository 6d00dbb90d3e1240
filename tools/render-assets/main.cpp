// Rasterizes one SVG from assets/art into the PNG or BMP the reader embeds.
#include "rasterize.h"
#include "render_request.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform complains about a missing runtime dir it never needs;
// keep build logs to messages about the pictures.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    defaultHandler(type, context, message);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "render_assets: %s\n", qPrintable(message));
    return 1;
}

int run(int argc, char **argv)
{
    // Runs during the build, where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);

    const auto parsed = parseRenderRequest(app.arguments().mid(1));
    if (!parsed)
        return fail(parsed.error() + QLatin1Char('\n') + renderUsage());
    const RenderRequest &request = parsed.value();

    auto rendered = rasterizeSvg(request.svgPath, request.size);
    if (!rendered)
        return fail(rendered.error());
    QImage image = std::move(rendered).value();
    if (request.alphaBinary)
        image = binarizeAlpha(image);

    const bool bmp = request.format == RenderRequest::Format::Bmp;
    image = bmp ? flattenOnWhite(image) : image.convertToFormat(QImage::Format_ARGB32);

    QImageWriter writer(request.outPath, bmp ? "bmp" : "png");
    if (!writer.write(image))
        return fail(QStringLiteral("cannot write %1: %2").arg(request.outPath, writer.errorString()));
    return 0;
}

} // namespace

// A build step: whatever goes wrong ends it with a message and a failure.
int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return fail(QStringLiteral("unknown exception"));
    }
}
