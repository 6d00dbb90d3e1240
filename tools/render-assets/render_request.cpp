/*
 * Turns the command line into a RenderRequest or an error text. parseRenderRequest first separates
 * options from positional arguments, then checks their number, the output suffix and the size, and
 * stops at the first problem. The caller therefore never sees a half-filled request.
 */
#include "render_request.h"

namespace {

constexpr int maxSide = 8192;

// Writes to out only on success. "1" and "8192" pass; "0", "8193" and "12.5" do not.
bool parseSide(const QString &text, int &out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0 || value > maxSide)
        return false;
    out = value;
    return true;
}

} // namespace

QString renderUsage()
{
    return QStringLiteral("usage: render_assets IN.svg OUT.png|OUT.bmp WIDTH HEIGHT [--alpha-binary]\n"
                          "  .png: 32-bit ARGB\n"
                          "  .bmp: 24-bit, no alpha; transparent areas become white\n"
                          "  --alpha-binary: alpha below 128 becomes 0, the rest 255 (hard edges)");
}

support::Expected<RenderRequest, QString> parseRenderRequest(const QStringList &args)
{
    QStringList positional;
    RenderRequest request;
    // Options may stand anywhere among the arguments. Only a double dash marks one, so "-5" counts
    // as positional and is refused later as a size.
    for (const QString &arg : args) {
        if (arg == QLatin1String("--alpha-binary"))
            request.alphaBinary = true;
        else if (arg.startsWith(QLatin1String("--")))
            return support::Unexpected(QStringLiteral("unknown option: %1").arg(arg));
        else
            positional << arg;
    }
    if (positional.size() != 4)
        return support::Unexpected(QStringLiteral("expected 4 arguments, got %1").arg(positional.size()));

    request.svgPath = positional[0];
    request.outPath = positional[1];

    // Takes the text after the last dot, in lower case: "icon.v2.PNG" gives "png". The suffix
    // alone picks the format, and the format decides whether alpha is kept.
    const QString suffix = request.outPath.section(QLatin1Char('.'), -1).toLower();
    if (suffix == QLatin1String("png"))
        request.format = RenderRequest::Format::Png;
    else if (suffix == QLatin1String("bmp"))
        request.format = RenderRequest::Format::Bmp;
    else
        return support::Unexpected(QStringLiteral("output must end in .png or .bmp: %1").arg(request.outPath));

    int width = 0;
    int height = 0;
    if (!parseSide(positional[2], width) || !parseSide(positional[3], height))
        return support::Unexpected(QStringLiteral("WIDTH and HEIGHT must be whole numbers 1..%1, got %2 %3")
                                       .arg(maxSide)
                                       .arg(positional[2], positional[3]));
    request.size = QSize(width, height);
    return request;
}
