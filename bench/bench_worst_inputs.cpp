// Archives built to be slow to parse: each is parsed and its time printed
// beside that of a plain archive of the same size, so that work growing
// faster than the input shows as a large ratio. Then archives built to be
// costly in memory: each is read from its file and parsed in a process of
// its own, whose peak is set beside what the file may cost.
#include "archive/mhtarchive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace browser;

namespace {

QByteArray Top(const QByteArray &boundary = "b")
{
    return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + boundary + "\"\r\n\r\n";
}

// One big picture: what any archive of this size costs.
QByteArray Plain(qsizetype size)
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n--b\r\nContent-Type: image/png\r\n"
                             "Content-Transfer-Encoding: base64\r\n\r\n";
    while (out.size() < size)
        out += QByteArray(76, 'A') + "\r\n";
    return out + "--b--\r\n";
}

QByteArray UnindentedHeaderLines()
{
    QByteArray out = "From: x\r\n";
    for (int i = 0; i < 100000; ++i)
        out += "x\r\n";
    return out +
           "Content-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n";
}

QByteArray ManyFolds()
{
    QByteArray location = "Content-Location: file:///C:/";
    for (int i = 0; i < 1000000; ++i)
        location += "a\r\n ";
    return Top() + "--b\r\nContent-Type: text/html\r\n" + location + "x.htm\r\n\r\n<p>x</p>\r\n--b--\r\n";
}

QByteArray DamagedPageOfComments()
{
    QByteArray page = "<html><head></head><body>";
    for (int i = 0; i < 1000000; ++i)
        page += "<!--c-->";
    return Top() + "--b\r\nContent-Type: text/html\r\n\r\n" + page; // no closing boundary
}

QByteArray UnclosedMetas()
{
    QByteArray page = "<html><head>";
    while (page.size() < qsizetype(64) * 1024)
        page += "<meta ";
    return Top() + "--b\r\nContent-Type: text/html\r\n\r\n" + page + "\r\n--b--\r\n";
}

QByteArray DeepNesting()
{
    QByteArray out = Top("b0");
    for (int i = 0; i < 20000; ++i)
        out += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/related; boundary=\"b" +
               QByteArray::number(i + 1) + "\"\r\n\r\n";
    return out;
}

QByteArray ManyTinyParts(int count = 90000)
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n";
    for (int i = 0; i < count; ++i)
        out += "--b\r\nContent-Location: p" + QByteArray::number(i) + "\r\n\r\nx\r\n";
    return out + "--b--\r\n";
}

// One page whose header has `lines` lines: what the parser keeps most of per byte.
QByteArray HeaderLines(qint64 lines)
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html\r\n";
    out.reserve(qsizetype(lines) * 14 + 200);
    for (qint64 i = 0; i < lines; ++i)
        out += "X-Line: " + QByteArray::number(i % 100000) + "\r\n";
    return out + "\r\n<p>x</p>\r\n--b--\r\n";
}

// Header lines spread over parts each just under the bound for one header.
QByteArray HeaderLinesInParts(int parts, int linesEach)
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n";
    for (int part = 0; part < parts; ++part) {
        out += "--b\r\nContent-Type: text/plain\r\n";
        for (int i = 0; i < linesEach; ++i)
            out += "X-Line: " + QByteArray::number(i) + "\r\n";
        out += "\r\nx\r\n";
    }
    return out + "--b--\r\n";
}

QByteArray ParametersInParts(int parts, int each)
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n";
    for (int part = 0; part < parts; ++part) {
        out += "--b\r\nContent-Type: text/plain";
        for (int i = 0; i < each; ++i)
            out += "; a" + QByteArray::number(i) + "=" + QByteArray::number(part);
        out += "\r\n\r\nx\r\n";
    }
    return out + "--b--\r\n";
}

QByteArray Parameters(int count)
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html";
    for (int i = 0; i < count; ++i)
        out += "; a=" + QByteArray::number(i);
    return out + "\r\n\r\n<p>x</p>\r\n--b--\r\n";
}

// The most resident memory this program reaches, started anew to read and
// parse `path` (or nothing, for an empty path), in bytes; -1 when it could
// not be measured. The child tells its own high-water mark.
qint64 PeakOfParse(const QString &path, QByteArray *outcome = nullptr)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--parse"), path});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    const QList<QByteArray> said = child.readAllStandardOutput().trimmed().split(' ');
    if (outcome)
        *outcome = said.value(1);
    bool ok = false;
    const qint64 kilobytes = said.value(0).toLongLong(&ok);
    return ok ? kilobytes * 1024 : -1;
}

// The resident high-water mark of this process, from the kernel's own count.
qint64 OwnPeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Peak memory beside the bound: three times the file and a fixed base.
int MemoryRows()
{
    constexpr qint64 kBase = qint64(64) << 20;
    const std::pair<const char *, std::function<QByteArray()>> cases[] = {
        {"1,000,000 header lines of one page", [] { return HeaderLines(1000000); }},
        {"3,700,000 header lines of one page", [] { return HeaderLines(3700000); }},
        {"7,500,000 header lines of one page", [] { return HeaderLines(7500000); }},
        {"100,000 parameters of one field", [] { return Parameters(100000); }},
        {"header lines at the bound, in parts", [] { return HeaderLinesInParts(50, 1990); }},
        {"90,000 tiny parts", [] { return ManyTinyParts(); }},
        {"19,999 tiny parts", [] { return ManyTinyParts(19999); }},
        {"parameters at the bound, in parts", [] { return ParametersInParts(390, 255); }},
        {"header bytes at the bound, one line",
         [] {
             return Top() + "--b\r\nContent-Type: text/html\r\nContent-Location: " +
                    QByteArray((qsizetype(4) << 20) - 1024, 'a') + "\r\n\r\n<p>x</p>\r\n--b--\r\n";
         }},
        {"every bound nearly reached at once",
         [] { return HeaderLinesInParts(19000, 4) + ParametersInParts(300, 250).mid(Top().size()); }},
        {"plain archive of 100 MB", [] { return Plain(qsizetype(100) << 20); }},
    };
    QTemporaryDir dir;
    const QString path = dir.path() + "/crafted.mht";
    const qint64 nothing = PeakOfParse(QString());
    std::printf("\nbench_worst_inputs: peak memory of a process reading and parsing a crafted archive\n");
    std::printf("%-40s %8s | %-7s | %10s | %22s | %s\n", "figure", "file", "archive", "peak",
                "bound (3 x file + 64 MB)", "met?");
    std::printf("%-40s %8s | %-7s | %7.1f MB | %22s |\n", "(a process that parses nothing)", "", "",
                double(nothing) / (1 << 20), "");
    int rc = 0;
    for (const auto &[name, make] : cases) {
        qint64 size = 0;
        {
            const QByteArray bytes = make();
            size = bytes.size();
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
                return 1;
        }
        QByteArray outcome;
        const qint64 peak = PeakOfParse(path, &outcome);
        const qint64 bound = 3 * size + kBase;
        const bool met = peak >= 0 && peak <= bound;
        std::printf("%-40s %5.1f MB | %-7s | %7.1f MB | %19.1f MB | %s\n", name, double(size) / (1 << 20),
                    outcome.constData(), double(peak) / (1 << 20), double(bound) / (1 << 20), met ? "yes" : "NO");
        if (!met)
            rc = 1;
        QFile::remove(path);
    }
    return rc;
}

qint64 ParseMs(const QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    const ParseResult result = ParseArchive(bytes);
    Q_UNUSED(result);
    return clock.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    // The child that PeakOfParse measures.
    if (argc == 3 && QByteArray(argv[1]) == "--parse") {
        const char *outcome = "-";
        if (*argv[2])
            outcome = LoadArchiveFile(QFile::decodeName(argv[2])) ? "shown" : "refused";
        std::printf("%lld %s\n", static_cast<long long>(OwnPeakKilobytes()), outcome);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const std::pair<const char *, std::function<QByteArray()>> cases[] = {
        {"100,000 header lines without indent", UnindentedHeaderLines},
        {"a location folded 1,000,000 times", ManyFolds},
        {"damaged page of 1,000,000 comments", DamagedPageOfComments},
        {"64 KB of unclosed <meta", UnclosedMetas},
        {"multiparts nested 20,000 deep", DeepNesting},
        {"90,000 tiny parts", [] { return ManyTinyParts(); }},
        {"19,999 tiny parts", [] { return ManyTinyParts(19999); }},
    };
    std::printf("bench_worst_inputs: parse time of a crafted archive beside a plain one of its size\n");
    int rc = 0;
    for (const auto &[name, make] : cases) {
        const QByteArray crafted = make();
        const qint64 worst = ParseMs(crafted);
        const qint64 plain = std::max<qint64>(1, ParseMs(Plain(crafted.size())));
        const double ratio = double(worst) / double(plain);
        std::printf("%-40s %6.1f MB %8lld ms  baseline %8lld ms (plain archive)  ratio %7.1f\n", name,
                    double(crafted.size()) / (1 << 20), static_cast<long long>(worst), static_cast<long long>(plain),
                    ratio);
        if (worst > 5000)
            rc = 1; // seconds for a few megabytes: something grew out of proportion
    }
    return MemoryRows() | rc;
}
