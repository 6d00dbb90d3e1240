/*
 * Turns a package into a paintable model and answers look-ups by section and state. Loading parses
 * the options, checks that the master bitmap is named and present, then decodes the images under
 * their capital names. Look-ups combine two fallbacks: the options walk a section's parents for
 * one key, and LookUp then moves on to the key of the next state. Pieces, colours and font colours
 * end in a built-in value, while a gradient may be absent.
 */
#include "skinmodel.h"

#include <QLocale>

namespace skin {
namespace {

const QString GlobalSection = QStringLiteral("GLOBALINFO");
const QColor DefaultColor(240, 240, 240);
const QColor DefaultFontColor(0, 0, 0);
constexpr QRgb Magenta = 0xFFFF00FF;

// Magenta (clFuchsia) is the skin's transparent colour; clear it once here.
QImage WithMagentaTransparent(QImage image)
{
    // Palette images need only their colour table changed, which clears each pixel using that
    // entry without visiting the pixels.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        QList<QRgb> table = image.colorTable();
        for (QRgb &entry : table) {
            // Setting the alpha bits before comparing makes the test ignore alpha; zero is a fully
            // transparent pixel.
            if ((entry | 0xFF000000) == Magenta)
                entry = 0;
        }
        image.setColorTable(table);
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // The comparison needs plain colour values: in premultiplied form a half-transparent magenta
    // would have darker channels and be missed.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] | 0xFF000000) == Magenta)
                line[x] = 0;
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Accepts a decimal comma, so "6,14" gives "6.14". The text passes through a number, so "6.10"
// comes out as "6.1", and text that is not a number gives an empty string.
QString VersionText(const QString &raw)
{
    QString text = raw.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    return ok ? QString::number(number, 'g', 10) : QString();
}

QString StateKey(SkinState state, QStringView key)
{
    switch (state) {
    case SkinState::Pressed: return QStringLiteral("PRESSED").append(key);
    case SkinState::Hot: return QStringLiteral("HOT").append(key);
    case SkinState::Normal: break;
    }
    return key.toString();
}

SkinState FallbackOf(SkinState state) { return state == SkinState::Pressed ? SkinState::Hot : SkinState::Normal; }

// Tries the state's key, then the fallbacks': PRESSEDCOLOR, HOTCOLOR, COLOR.
template <class Read>
auto LookUp(SkinState state, QStringView key, Read read) -> decltype(read(QString()))
{
    // Ends because FallbackOf leads to Normal from any state. A value that is present but
    // malformed reads as nullopt and so falls through as well. The reader searches the parents for
    // one key first, so an inherited PRESSEDCOLOR wins over the section's own COLOR.
    for (;;) {
        if (auto found = read(StateKey(state, key)))
            return found;
        if (state == SkinState::Normal)
            return std::nullopt;
        state = FallbackOf(state);
    }
}

// Each border is limited to the room the opposite one leaves, so the two cannot overlap. With a
// width of 10, LEFT=7 and RIGHT=6 become 7 and 3; negative, absent or malformed values become 0.
QMargins BordersOf(const SkinOptions &options, QStringView section, QSize size)
{
    auto border = [&](QStringView key, int room) {
        return qBound(0, options.IntValue(section, key).value_or(0), room);
    };
    const int left = border(u"LEFT", size.width());
    const int right = border(u"RIGHT", size.width() - left);
    const int top = border(u"TOP", size.height());
    const int bottom = border(u"BOTTOM", size.height() - top);
    return QMargins(left, top, right, bottom);
}

} // namespace

Result<SkinModel> SkinModel::FromPackage(const SkinPackage &package)
{
    const SkinPackageMember *optionsMember = package.Options();
    if (!optionsMember)
        return Failed(QStringLiteral("the skin has no Options.dat"));
    Result<SkinOptions> options = SkinOptions::Parse(optionsMember->data);
    if (!options)
        return Failed(QStringLiteral("Options.dat is damaged: ") + options.error().message);

    SkinModel model;
    model.options_ = std::move(options).value();
    if (!model.options_.HasSection(GlobalSection))
        return Failed(QStringLiteral("Options.dat has no [GLOBALINFO] section"));
    // Read with OwnValue, so a PARENTCLASS in this section cannot supply the name.
    const QString masterName = model.options_.OwnValue(GlobalSection, u"MASTERBITMAP").value_or(QString());
    if (masterName.isEmpty())
        return Failed(QStringLiteral("[GLOBALINFO] names no MASTERBITMAP"));
    // Checked before decoding so that a missing bitmap and an undecodable one give different
    // messages. The name must already be in capitals, since it is compared with upper-cased member
    // names.
    if (!package.ImageByCapitalName(masterName))
        return Failed(QStringLiteral("the master bitmap %1 is not in the skin").arg(masterName));

    for (const SkinPackageMember &member : package.Members()) {
        if (SkinPackage::IsOptionsName(member.name))
            continue;
        const QImage decoded = QImage::fromData(member.data);
        const QString name = member.name.toUpper();
        // Among members whose names differ only in case, the first that decodes is kept. One that
        // does not decode is left out without failing the skin, unless that leaves no master
        // bitmap.
        if (!decoded.isNull() && !model.images_.contains(name))
            model.images_.insert(name, WithMagentaTransparent(decoded));
    }
    model.master_ = model.images_.value(masterName);
    if (model.master_.isNull())
        return Failed(QStringLiteral("the master bitmap %1 cannot be decoded").arg(masterName));

    model.version_ = VersionText(model.options_.OwnValue(GlobalSection, u"VERSION").value_or(QString()));
    return model;
}

QImage SkinModel::Image(QStringView capitalName) const { return images_.value(capitalName.toString()); }

SkinPiece SkinModel::Piece(QStringView section, SkinState state) const
{
    const std::optional<QString> imageName = options_.Value(section, u"IMAGE");
    // No IMAGE, or an empty one, means the master bitmap; an IMAGE naming something absent gives
    // the built-in piece instead.
    const QImage source = imageName && !imageName->isEmpty() ? Image(*imageName) : master_;
    if (source.isNull())
        return BuiltInPiece();

    // The bounds test sits inside the reader, so a pressed rectangle outside the image makes the
    // look-up try the hot one and then the normal one.
    const std::optional<QRect> rect = LookUp(state, u"IMAGERECT", [&](const QString &key) {
        const std::optional<QRect> r = options_.RectValue(section, key);
        // A piece reaching outside its image is as good as none.
        return r && source.rect().contains(*r) ? r : std::nullopt;
    });
    if (!rect)
        return BuiltInPiece();
    const bool tiled = options_.BoolValue(section, u"TILE").value_or(false);
    return SkinPiece{source, *rect, BordersOf(options_, section, rect->size()), tiled, false};
}

QColor SkinModel::Color(QStringView section, SkinState state) const
{
    return LookUp(state, u"COLOR", [&](const QString &key) { return options_.ColorValue(section, key); })
        .value_or(DefaultColor);
}

QColor SkinModel::FontColor(QStringView section, SkinState state) const
{
    return LookUp(state, u"FONTCOLOR", [&](const QString &key) { return options_.ColorValue(section, key); })
        .value_or(DefaultFontColor);
}

std::optional<SkinGradient> SkinModel::Gradient(QStringView section, SkinState state) const
{
    return LookUp(state, u"GRADIENT", [&](const QString &key) { return options_.GradientValue(section, key); });
}

} // namespace skin
