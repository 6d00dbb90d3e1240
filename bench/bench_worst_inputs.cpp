// Archives built to be slow to parse: each is parsed and its time printed
// beside that of a plain archive of the same size, so that work growing
// faster than the input shows as a large ratio.
#include "browser/mhtarchive.h"

#include <QElapsedTimer>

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

QByteArray ManyTinyParts()
{
    QByteArray out = Top() + "--b\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n";
    for (int i = 0; i < 90000; ++i)
        out += "--b\r\nContent-Location: p" + QByteArray::number(i) + "\r\n\r\nx\r\n";
    return out + "--b--\r\n";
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

int main()
{
    const std::pair<const char *, std::function<QByteArray()>> cases[] = {
        {"100,000 header lines without indent", UnindentedHeaderLines},
        {"a location folded 1,000,000 times", ManyFolds},
        {"damaged page of 1,000,000 comments", DamagedPageOfComments},
        {"64 KB of unclosed <meta", UnclosedMetas},
        {"multiparts nested 20,000 deep", DeepNesting},
        {"90,000 tiny parts", ManyTinyParts},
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
    return rc;
}
