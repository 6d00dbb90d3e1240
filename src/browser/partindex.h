#pragma once

#include "browser/mhtarchive.h"

#include <QHash>
#include <QString>
#include <QUrl>

namespace browser {

// Where each part of an archive is served under its mht:// page URL, and the
// look-ups that map a request back to a part: by path (relative and
// root-relative references resolve onto it), by the exact location written in
// the archive, and by Content-ID.
class PartIndex {
public:
    explicit PartIndex(const MhtArchive &archive);

    // Path (with query) under which a part is served, always starting with "/".
    QString ServePath(int part) const { return servePaths_.value(part); }
    QString RootServePath() const { return ServePath(root_); }

    // Part for a request path (with query) of an mht:// URL; -1 when none.
    int FindByServePath(const QString &pathAndQuery) const;
    // Part for an absolute reference: cid:, file:, http(s) as written in the
    // archive; -1 when the archive does not hold it.
    int FindByReference(const QUrl &url) const;

    // Normalised key of a location: backslashes as slashes, percent-decoded,
    // case-folded for file: locations.
    static QString LocationKey(const QString &location);

private:
    QString ServePathFor(const MhtPart &part, const QUrl &rootUrl, int index) const;

    int root_ = -1;
    QHash<int, QString> servePaths_;
    QHash<QString, int> byPath_;     // case-folded serve path
    QHash<QString, int> byLocation_; // LocationKey
    QHash<QString, int> byCid_;      // case-folded Content-ID
};

} // namespace browser
