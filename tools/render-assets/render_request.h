#pragma once

#include "support/expected.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What one render_assets run is asked to do.
struct RenderRequest {
    enum class Format { Png, Bmp };

    QString svgPath;
    QString outPath;
    QSize size;
    Format format = Format::Png;
    bool alphaBinary = false;
};

// Parses the arguments after the program name; the error says what is wrong.
support::Expected<RenderRequest, QString> parseRenderRequest(const QStringList &args);

QString renderUsage();
