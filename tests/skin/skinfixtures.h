#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// Skin packages built byte by byte, so a test can damage any field.
namespace fixtures {

QByteArray zlibStream(const QByteArray &data, int level = 6);
QByteArray int32(qint32 value);

struct RawMember {
    QByteArray name;
    qint32 declaredSize;
    QByteArray stream;
};
// "ASzf", the count as given (not necessarily members.size()), the members, then `tail`.
QByteArray rawPackage(qint32 count, const QList<RawMember> &members, const QByteArray &tail = {});
QByteArray member(const QByteArray &name, const QByteArray &data); // honest size and stream

// A small BMP (8 or 24 bits a pixel): magenta ground with one square of
// `ink` at (1,1)-(2,2).
QByteArray tinyBitmap(QColor ink = QColor(200, 150, 50), int depth = 8);

// A working skin: Options.dat with [GLOBALINFO] VERSION and MASTERBITMAP=MASTER.BMP
// plus `moreOptions`, and the member "Master.bmp".
QByteArray skinPackage(const QByteArray &version, const QByteArray &moreOptions = {});
QByteArray skinOptions(const QByteArray &version, const QByteArray &moreOptions = {});

// Writes a skin folder (Options.dat + Master.bmp) under `folder`.
void writeSkinFolder(const QString &folder, const QByteArray &version);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace fixtures
