#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Values of src="..." and href="..." that name a picture or style sheet beside the page
// (relative, no scheme), each once, in order of first appearance.
QStringList localFileReferences(const QString &html);

// Rewrites every src/href value found in the map; other values stay as written.
QString replaceReferences(const QString &html, const QMap<QString, QString> &replacements);

// Text of the page's <title>, entities left as written; empty when there is none.
QString pageTitle(const QString &html);
