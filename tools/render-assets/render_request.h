#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <variant>

// What one render_assets run is asked to do.
struct RenderRequest {
    enum class Format { Png, Bmp };

    QString svgPath;
    QString outPath;
    QSize size;
    Format format = Format::Png;
    bool alphaBinary = false;
};

struct RequestError {
    QString message;
};

// Parses the arguments after the program name.
std::variant<RenderRequest, RequestError> parseRenderRequest(const QStringList &args);

QString renderUsage();
