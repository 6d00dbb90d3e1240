#pragma once

#include "archive/pageaddress.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

namespace browser {

// Maps archive files to the token that opens their mht:// URLs' path
// (mht://course/<token>/<part's path>) and back. The token hides the file's
// path from the page. A page is shown under its archive's token with the
// version of the file it was read from (mht://course/<token>.<version>/…),
// so that a file replaced on disk never shows what the engine kept of the
// one before.
class ArchiveRegistry {
public:
    static QString TokenFor(const QString &absolutePath);

    // URL that opens the archive's root page.
    QUrl PageUrl(const QString &absolutePath);
    // The archive a token stands for; empty when it was never registered.
    QString PathOf(const QString &token) const;
    QString PathOf(const QUrl &url) const { return PathOf(PageAddress::TokenOf(url)); }

private:
    mutable QMutex mutex_;
    QHash<QString, QString> paths_;
};

} // namespace browser
