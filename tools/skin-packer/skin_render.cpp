// Build-time generator of the embedded skin's files: renders each SVG to an
// 8-bit palette BMP on magenta, and turns the options template into
// Options.dat (CR LF), replacing every {ID} by the "X,Y,WIDTH,HEIGHT" of the
// SVG element with that id, so the pictures' layout lives in one place.
#include "palette.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdlib>
#include <cstdio>
#include <memory>

namespace {

// One parsed SVG serves both the rendering and the lookup of piece rectangles. The pointer is
// shared because a QSvgRenderer, being a QObject, cannot be copied, while QList elements must be.
struct Picture {
    QString bmpName;
    std::shared_ptr<QSvgRenderer> svg;
};

// Ends the process, so callers need no error path; [[noreturn]] is also what lets pieceRect end
// without a return value.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "skin_render: %s\n", qPrintable(message));
    std::exit(1);
}

void save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("cannot write %1").arg(path));
}

// Pixels at least half covered keep their own colour, the rest become
// magenta: no pink fringe where a piece meets the transparent colour.
QImage renderOnMagenta(QSvgRenderer &svg)
{
    QImage canvas(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(svg.defaultSize())));
    }
    // Undoes the premultiplication so that an edge pixel gets its full colour back: pure red at
    // alpha 128 is stored as red 128 and becomes 255 again. Without this, edges would turn dark
    // once made opaque.
    QImage straight = canvas.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(straight.scanLine(y));
        // Alpha 127 becomes magenta, alpha 128 becomes opaque.
        for (int x = 0; x < straight.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? qRgb(255, 0, 255) : (line[x] | 0xFF000000);
    }
    return straight.convertToFormat(QImage::Format_RGB32);
}

// The bit count is a little-endian 16-bit field, so 8 bits reads as the bytes 8 and 0. The size
// test comes first to keep both reads inside the array.
QByteArray toBmp(const QImage &indexed)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!indexed.save(&buffer, "BMP"))
        fail(QStringLiteral("cannot encode a BMP"));
    // BITMAPINFOHEADER.biBitCount at offset 28.
    if (bytes.size() < 30 || bytes[28] != 8 || bytes[29] != 0)
        fail(QStringLiteral("the BMP writer did not write 8 bits per pixel"));
    return bytes;
}

// Pictures are searched in command-line order, so if two SVGs share an id, the first one wins.
QString pieceRect(const QList<Picture> &pictures, const QString &id)
{
    for (const Picture &picture : pictures) {
        if (!picture.svg->elementExists(id))
            continue;
        // The element's bounds leave out its parents' transforms, so those are applied here: x =
        // 10 inside a group moved by 5 gives 15, the position in the rendered picture.
        const QRectF r = picture.svg->transformForElement(id).mapRect(picture.svg->boundsOnElement(id));
        // Rounding and comparing back finds fractions: x = 10.5 rounds to 11 and is refused.
        // QRectF compares fuzzily, so tiny floating-point noise passes.
        const QRect whole = r.toRect();
        if (QRectF(whole) != r || whole.isEmpty())
            fail(QStringLiteral("piece %1 is not on whole pixels").arg(id));
        return QStringLiteral("%1,%2,%3,%4").arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height());
    }
    fail(QStringLiteral("no SVG has an element with id %1").arg(id));
}

QByteArray expandOptions(const QString &templatePath, const QList<Picture> &pictures)
{
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(templatePath));

    // Comment lines of the template ("# ...") are notes for its editors only.
    QStringList lines;
    // Notes are dropped before placeholders are looked for, so braces inside them do no harm.
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.startsWith(u'#'))
            lines.append(line);
    }
    // Blank lines go only from the two ends; those between entries stay. The text then ends in
    // exactly one CR LF, however the template ended.
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");

    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z0-9_.]+)\\}"));
    QString expanded;
    qsizetype last = 0;
    // Matches are found in the unchanged text and the result is built apart, so offsets stay
    // valid. For "A={ID}" the match spans 2 to 6: "A=" is copied, the rectangle added, and copying
    // resumes at 6.
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text)) {
        expanded += QStringView(text).sliced(last, match.capturedStart() - last);
        expanded += pieceRect(pictures, match.captured(1));
        last = match.capturedEnd();
    }
    expanded += QStringView(text).sliced(last);
    // Also catches a malformed placeholder such as {a b}, which the pattern skips and whose braces
    // therefore remain.
    for (QChar c : expanded) {
        if (c.unicode() > 0x7F || c == u'{' || c == u'}')
            fail(QStringLiteral("the options text must be plain ASCII with no braces left"));
    }
    return expanded.toLatin1();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: skin_render OUTDIR OPTIONS.ini NAME.bmp=PICTURE.svg...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        fail(QStringLiteral("cannot create %1").arg(out.path()));

    QList<Picture> pictures;
    for (int i = 3; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Refuses both a missing "=" (-1) and an empty name (0). The split is at the first "=", so
        // the SVG path may contain more of them.
        const qsizetype equals = arg.indexOf(u'=');
        if (equals <= 0)
            fail(QStringLiteral("expected NAME.bmp=PICTURE.svg, got %1").arg(arg));
        auto svg = std::make_shared<QSvgRenderer>(arg.sliced(equals + 1));
        if (!svg->isValid())
            fail(QStringLiteral("cannot read the SVG %1").arg(arg.sliced(equals + 1)));
        pictures.append({arg.first(equals), std::move(svg)});
    }

    // Options.dat comes last, so a bad placeholder stops the run after the BMPs have been written.
    for (Picture &picture : pictures)
        save(out.filePath(picture.bmpName), toBmp(toIndexedWithMagenta(renderOnMagenta(*picture.svg))));
    save(out.filePath(QStringLiteral("Options.dat")), expandOptions(QString::fromLocal8Bit(argv[2]), pictures));
    return 0;
}
