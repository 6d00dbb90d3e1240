// Replays a fuzz target without libFuzzer: every file of the given folders
// (seeds and saved crashes), then a fixed-seed batch of mutations of them, so
// the normal build and ctest keep the fuzz findings as regression cases.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The target's return value is dropped: a broken check shows by ending the process, so reaching
// the last message of main() means no check failed.
void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// A folder gives its direct files in name order, which keeps the list, and so what a seed picks
// from it, the same between runs. A missing path or a file that cannot be opened adds nothing and
// is not reported.
QList<QByteArray> readInputs(const QString &path)
{
    QList<QByteArray> inputs;
    QStringList files;
    if (QFileInfo(path).isDir()) {
        for (const QFileInfo &entry : QDir(path).entryInfoList(QDir::Files, QDir::Name))
            files.append(entry.filePath());
    } else if (QFileInfo::exists(path)) {
        files.append(path);
    }
    for (const QString &file : files) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            inputs.append(f.readAll());
    }
    return inputs;
}

// Values that hit the length fields of a package where it hurts.
constexpr qint32 Interesting[] = {0,   1,   -1, 0x7FFFFFFF, qint32(0x80000000), 64 * 1024 * 1024, 64 * 1024 * 1024 + 1,
                                  255, 4096};
// The NUL is built by length, because a QByteArray made from a C string stops before the first
// NUL.
const QByteArray Tokens[] = {"[",    "]",       "=", "\r\n", "\n", "PARENTCLASS=", "[GLOBALINFO]", QByteArray(1, '\0'),
                             "ASzf", "\x78\x9C"};

// Works on its own copy, so the caller's input stays as read. The one to four steps build on each
// other, and a later step may meet an input that an earlier one emptied.
QByteArray mutate(QByteArray input, std::mt19937 &rng)
{
    // An index from 0 to n - 1, or 0 when n is not positive, which avoids a remainder by zero.
    auto pick = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(rng() % quint64(n)); };
    const int steps = 1 + int(rng() % 4);
    for (int step = 0; step < steps; ++step) {
        switch (rng() % 7) {
        case 0:
            if (!input.isEmpty())
                input[pick(input.size())] ^= char(1 << (rng() % 8));
            break;
        case 1:
            if (!input.isEmpty())
                input[pick(input.size())] = char(rng());
            break;
        case 2: {
            const qint32 value = Interesting[rng() % std::size(Interesting)];
            // The four bytes must fit: with 10 bytes the pick is 0 to 6, so the last one replaced
            // is at most byte 9.
            const qsizetype at = pick(input.size() - 3);
            if (input.size() >= 4)
                input.replace(at, 4, QByteArray(reinterpret_cast<const char *>(&value), 4));
            break;
        }
        case 3: input.insert(pick(input.size() + 1), Tokens[rng() % std::size(Tokens)]); break;
        case 4: input.remove(pick(input.size()), 1 + pick(64)); break;
        // The + 1 lets the full length be picked too, which leaves the input unchanged.
        case 5: input.truncate(pick(input.size() + 1)); break;
        default: {
            const qsizetype from = pick(input.size());
            input.insert(pick(input.size() + 1), input.mid(from, 1 + pick(32)));
            break;
        }
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    int mutations = 1000;
    unsigned seed = 1;
    QList<QByteArray> inputs;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc)
            mutations = QByteArray(argv[++i]).toInt();
        else if (arg == "--seed" && i + 1 < argc)
            seed = QByteArray(argv[++i]).toUInt();
        else
            inputs += readInputs(QString::fromLocal8Bit(arg));
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "replay: no inputs found\n");
        return 1;
    }
    for (const QByteArray &input : inputs)
        run(input);
    // One generator both chooses the input and mutates it, and each mutation starts from an input
    // as read, never from an earlier mutation.
    std::mt19937 rng(seed);
    for (int i = 0; i < mutations; ++i)
        run(mutate(inputs[qsizetype(rng() % quint64(inputs.size()))], rng));
    std::printf("replay: %lld inputs and %d mutations ran without a crash\n", static_cast<long long>(inputs.size()),
                mutations);
    return 0;
}
