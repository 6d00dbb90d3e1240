#pragma once

#include "archive/mhtarchive.h"
#include "archive/partindex.h"
#include "browser/serving/referencerewriter.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace browser {

// The engine keeps what it has fetched by the address it asked for, before
// any redirect, and every archive of the course shares one host: an address
// that does not name its archive (http://…, /x.png, ../../x.png, cid:…)
// would hand one archive's part to another page. So the references of each
// page and style sheet are given their archive's own address before the
// engine ever sees them.
class PartReferences {
public:
    // The references of part `part` served at `partUrl` (mht://course/<token>/…).
    PartReferences(const QUrl &partUrl, const PartIndex &index, int part);

    // The address to write instead of `reference`; nothing when the engine
    // resolves it to one in this archive already, or when the archive does
    // not hold it (our request handling decides then, as for any address).
    std::optional<QString> operator()(const QString &reference, ReferenceKind kind);

private:
    std::optional<QUrl> Target(const QString &reference, ReferenceKind kind);
    // "#name" for a link to a place in this very part, written with its saved address.
    std::optional<QString> WithinPart(const QString &reference) const;

    QUrl partUrl_;
    QUrl base_; // what relative references resolve against: the part, or its <base>
    bool baseSeen_ = false;
    const PartIndex &index_;
    int part_;
};

// The bytes to serve for part `number` of `archive` at `partUrl`: pages and
// style sheets with their references moved into the archive, anything else
// as it is.
QByteArray ServedBytes(const MhtArchive &archive, int number, const QUrl &partUrl, const PartIndex &index);

} // namespace browser
