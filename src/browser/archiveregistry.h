#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

namespace browser {

inline constexpr const char *kArchiveScheme = "mht";
inline constexpr const char *kCidScheme = "cid";

// Maps archive files to the host token of their mht:// URLs and back.
// The token hides the file's path from the page.
class ArchiveRegistry {
public:
    static QString TokenFor(const QString &absolutePath);

    // URL that opens the archive's root page.
    QUrl PageUrl(const QString &absolutePath);
    // The archive a token stands for; empty when it was never registered.
    QString PathOf(const QString &token) const;

private:
    mutable QMutex mutex_;
    QHash<QString, QString> paths_;
};

} // namespace browser
