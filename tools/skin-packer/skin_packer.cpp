// Packs an unpacked skin folder into a skin package, members in the order
// given (by default Options.dat first, then the other files by name).
#include "skin/data/skinfolderreader.h"
#include "skin/data/skinpackagereader.h"
#include "skin/data/skinpackagewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

// Returns 1 so that main can report and leave in one statement, as "return fail(...)". A wrong
// command line exits with 2 instead.
int fail(const QString &message)
{
    std::fprintf(stderr, "skin_packer: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: skin_packer OUTPUT.asz FOLDER [MEMBER...]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);

    QList<skin::SkinPackageMember> members;
    // Either this branch or the loop below fills the list, not both: with argc == 3 the loop has
    // nothing to do.
    if (argc == 3) {
        skin::Result<skin::SkinPackage> whole = skin::ReadSkinFolder(folder);
        if (!whole)
            return fail(whole.error().message);
        members = whole.value().Members();
    }
    for (int i = 3; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        // The size limit applies to each listed file by itself, and the first file that cannot be
        // read ends the run before any output is opened.
        skin::Result<QByteArray> data = skin::ReadWholeFile(QDir(folder).filePath(name), skin::MaxMemberSize);
        if (!data)
            return fail(data.error().message);
        // The name is stored as typed on the command line, and the order of the arguments becomes
        // the member order.
        members.append({name, std::move(data).value()});
    }

    const skin::SkinPackage package(members);
    const skin::Result<QByteArray> bytes = skin::WriteSkinPackage(package);
    if (!bytes)
        return fail(bytes.error().message);
    // What we write must read back as what we packed.
    const skin::Result<skin::SkinPackage> check = skin::ReadSkinPackage(bytes.value());
    if (!check || !(check.value() == package))
        return fail(QStringLiteral("the package does not read back: ") + check.error().message);

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier package in place.
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.value()) != bytes.value().size() || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(output, file.errorString()));
    return 0;
}
