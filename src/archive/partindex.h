#pragma once

#include "archive/mhtarchive.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

namespace browser {

// Where each part of an archive is served under its mht:// page URL, and the
// look-ups that map a request back to a part: by path (relative and
// root-relative references resolve onto it), by the exact location written in
// the archive, and by Content-ID.
class PartIndex {
public:
    PartIndex() = default;
    explicit PartIndex(const MhtArchive &archive);

    // Path (with query) under which a part is served, always starting with "/".
    // Every part has a path of its own, also when locations repeat.
    QString ServePath(int part) const { return servePaths_.value(part); }
    QString RootServePath() const { return ServePath(root_); }
    // Where a part at `location` would be served (a folder named by a page's
    // <base>, say), whether the archive holds one or not.
    QString ServePathOfLocation(const QUrl &location) const;
    // The root page's charset: how references spell names that are not ASCII.
    QByteArray Charset() const { return charset_; }

    // Part for a request path (with query) of an mht:// URL; -1 when none.
    int FindByServePath(const QString &pathAndQuery) const;
    // Part for an absolute reference: cid:, file:, http(s) as written in the
    // archive; -1 when the archive does not hold it.
    int FindByReference(const QUrl &url) const;

    // Normalised key of a location: backslashes as slashes, percent-decoded
    // (bytes that are not UTF-8 in `charset`, the page's), without fragment,
    // case-folded for file: locations.
    static QString LocationKey(const QString &location, const QByteArray &charset = QByteArray());

private:
    QString ServePathFor(const MhtPart &part, const QUrl &rootUrl, int index) const;
    QString LocationPathFor(const MhtPart &part, const QUrl &rootUrl, int index) const;
    QString PathKey(const QString &pathAndQuery) const;
    int FindByFileName(const QString &key) const;

    int root_ = -1;
    QUrl rootUrl_;       // the root page's own location, that relative locations resolve against
    QByteArray charset_; // of the root page: how its references spell non-ASCII names
    QHash<int, QString> servePaths_;
    QHash<QString, int> byPath_;        // PathKey of the serve path
    QHash<QString, int> byLocation_;    // LocationKey
    QHash<QString, int> byCid_;         // case-folded Content-ID
    QHash<QString, QList<int>> byName_; // case-folded file name
};

} // namespace browser
