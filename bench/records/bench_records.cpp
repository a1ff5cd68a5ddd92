// Decodes a catalog page of content items (about 1 MB of JSON for 1,000 items) into records and
// prints the median time beside a plain QJsonDocument::fromJson parse of the same page (the
// baseline, measured in the same run; target: decoding within 1.5 x the plain parse) and the peak
// memory. The list reader that works on the bytes is measured, and beside it the general reader
// (decoded document, then ContentItem::fromJson per item) that it falls back to.
//
// Then the peak memory of reading a 16 MB list answer, as a multiple of the answer's size (the
// answer itself included), each way in a fresh process of its own: the plain parse (baseline),
// the list reader (target: within 4 x) and the general reader; for two shapes of item, the
// catalog page above and short items as the catalog lists send them.
// Usage: bench_records [items] [runs]

#include "app/core/net/response_checks.h"
#include "app/core/records/content_item.h"
#include "app/core/records/content_item_list_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

using navro::ContentItem;

namespace {

// One catalog page in the shapes the service mixes: numbers as text, relative and absolute image
// paths, genres as a list or as JSON text, long overviews.
QByteArray catalogPage(int count)
{
    QJsonArray items;
    const QString overview = QStringLiteral(
        "A retired cartographer discovers that the maps she drew decades ago describe places that "
        "never existed, until travellers start to find them. ")
                                 .repeated(5);
    for (int i = 0; i < count; ++i) {
        QJsonObject item {
            {"id", i % 3 == 0 ? QJsonValue(QString::number(100000 + i)) : QJsonValue(100000 + i)},
            {"title", QStringLiteral("Title number %1").arg(i)},
            {"title_sub", QStringLiteral("Subtitle %1").arg(i)},
            {"self", QStringLiteral("title-number-%1").arg(i)},
            {"poster",
                i % 2 == 0 ? QStringLiteral("/public/upload/poster/p%1.jpg?v=3").arg(i)
                           : QStringLiteral("https://images.example/p%1.jpg").arg(i)},
            {"cover", QStringLiteral("c%1.jpg").arg(i)},
            {"release_date", "2024-05-17"},
            {"imdb_rating", i % 4 == 0 ? QJsonValue("7.4") : QJsonValue(6.5 + (i % 30) / 10.0)},
            {"overview", overview},
            {"runtime", i % 5 == 0 ? QJsonValue("118") : QJsonValue(90 + i % 60)},
            {"genres",
                i % 2 == 0 ? QJsonValue(QJsonArray {"Drama", "Mystery", "Adventure"})
                           : QJsonValue("[\"Comedy\",\"Family\"]")},
            {"views", i % 3 == 0 ? QJsonValue(QString::number(i * 37)) : QJsonValue(i * 37)},
            {"featured", i % 7 == 0 ? QJsonValue("true") : QJsonValue(0)},
            {"created_at", "2024-05-17T10:00:00.000Z"},
        };
        if (i % 3 == 1)
            item.insert("first_air_date", "2023-01-01");
        else
            item.insert("type", "movie");
        items.append(item);
    }
    return QJsonDocument(QJsonObject {{"success", true}, {"data", items}})
        .toJson(QJsonDocument::Compact);
}

// The general reader: the decoded document, then each item from its object.
qint64 decodePageGeneral(const QByteArray &page)
{
    const QJsonArray items = QJsonDocument::fromJson(page).object().value("data").toArray();
    std::vector<ContentItem> records;
    records.reserve(size_t(items.size()));
    for (const QJsonValue &item : items)
        records.push_back(ContentItem::fromJson(item.toObject()));
    return qint64(records.size());
}

// The list reader on the bytes; -1 (a failed run) if it left the page to the general reader.
qint64 decodePage(const QByteArray &page)
{
    const auto items = navro::ContentItemListReader::read(page, {"data"});
    return items ? qint64(items->size()) : -1;
}

// The baseline: the same page parsed into a JSON document, nothing more.
qint64 parsePage(const QByteArray &page)
{
    return QJsonDocument::fromJson(page).object().value("data").toArray().size();
}

double msOf(const QByteArray &page, qint64 (*work)(const QByteArray &))
{
    QElapsedTimer timer;
    timer.start();
    const qint64 done = work(page);
    return done > 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Medians
{
    double decode = 0;
    double plain = 0;
    double ratio = 0; // median of the per-pair ratios
    double general = 0;
    double generalRatio = 0;
};

// Decodes and plainly parses the page in turn, `runs` times, so that both see the same machine
// (other work on it slows both alike).
Medians measure(const QByteArray &page, int runs)
{
    std::vector<double> decode;
    std::vector<double> plain;
    std::vector<double> ratio;
    std::vector<double> general;
    std::vector<double> generalRatio;
    for (int run = 0; run < runs; ++run) {
        decode.push_back(msOf(page, decodePage));
        plain.push_back(msOf(page, parsePage));
        general.push_back(msOf(page, decodePageGeneral));
        ratio.push_back(decode.back() / plain.back());
        generalRatio.push_back(general.back() / plain.back());
    }
    return {median(decode), median(plain), median(ratio), median(general), median(generalRatio)};
}

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What this process holds now.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// The most this process has held (a fresh count in every program: unlike getrusage's, it is not
// carried over from the parent that started it).
long highWaterKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Short items as the catalog lists send them (about 400 bytes each).
QByteArray shortItemsPage(qsizetype bytes)
{
    QByteArray items;
    for (int i = 0; items.size() < bytes; ++i) {
        const QByteArray n = QByteArray::number(i);
        items += (i ? "," : "") + QByteArray(R"({"id":)") + n
            + R"(,"type":"movie","title":"Silent )" + R"(Signal )" + n + R"(","self":"movie-)" + n
            + R"(","overview":"Silent Signal is a demo movie number )" + n
            + R"( of the local catalog.","poster":"public/upload/poster/poster_)" + n
            + R"(.jpg","cover":"public/upload/backdrop/backdrop_)" + n
            + R"(.jpg","release_date":"2000-01-01","imdb_rating":5.0,"runtime":80,)"
            + R"("genres":["Action","Animation"],"views":0,"featured":1,)"
            + R"("created_at":"2026-01-01 00:00:00"})";
    }
    return R"({"success":true,"data":[)" + items + "]}";
}

// A catalog page of at least `bytes`.
QByteArray catalogPageOf(qsizetype bytes)
{
    const QByteArray sample = catalogPage(100);
    return catalogPage(int(bytes / (sample.size() / 100)) + 1);
}

// The child: reads the answer from `file` the way `how` says and prints the peak memory it took,
// as a multiple of the answer's size.
int measurePeak(const QString &how, const QString &file)
{
    const long before = residentKiB();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray answer = input.readAll();
    input.close();
    qint64 items = -1;
    if (how == QLatin1String("parse")) {
        items = parsePage(answer);
    } else if (how == QLatin1String("list")) {
        const auto read = navro::ContentItemListReader::read(answer, {"data"});
        items = read ? read->size() : -1;
    } else if (how == QLatin1String("general")) {
        const QJsonArray list = navro::decodeJson(answer).toObject().value("data").toArray();
        QList<ContentItem> records;
        for (const QJsonValue &item : list)
            records.append(ContentItem::fromJson(item.toObject()));
        items = records.size();
    }
    std::printf("%lld %.2f\n", static_cast<long long>(items),
        double(highWaterKiB() - before) * 1024.0 / double(answer.size()));
    return items > 0 ? 0 : 1;
}

// Runs measurePeak in a fresh process; the multiple, or -1.
double peakMultiple(const QString &how, const QString &file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), how, file});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    return fields.size() == 2 ? fields[1].toDouble() : -1;
}

void printPeaks()
{
    constexpr qsizetype answerBytes = 16 * 1024 * 1024 - 64 * 1024; // within the 16 MB limit
    QTemporaryDir dir;
    const std::pair<const char *, QByteArray> shapes[] = {
        {"catalog page", catalogPageOf(answerBytes)},
        {"short items", shortItemsPage(answerBytes)},
    };
    std::printf(
        "  peak memory reading a 16 MB list answer, x the answer (each in its own process):\n");
    for (const auto &[name, answer] : shapes) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        QFile output(file);
        if (!output.open(QIODevice::WriteOnly) || output.write(answer) != answer.size())
            return;
        output.close();
        std::printf(
            "    %s (%.1f MB): plain parse %.2f x (baseline), list reader %.2f x (target: at "
            "most 4.00 x), general reader %.2f x\n",
            name, double(answer.size()) / (1024.0 * 1024.0), peakMultiple("parse", file),
            peakMultiple("list", file), peakMultiple("general", file));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--peak")
        return measurePeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 21;

    const QByteArray page = catalogPage(count);
    const long before = peakKiB();
    measure(page, 1); // warm-up: first use of the configuration and the record readers
    const Medians one = measure(page, runs);
    const long after = peakKiB();
    const QByteArray doublePage = catalogPage(count * 2);
    const Medians two = measure(doublePage, std::max(3, runs / 3));

    std::printf("bench_records: %d ContentItems, %.2f MB of JSON, %d runs\n", count,
        double(page.size()) / (1024.0 * 1024.0), runs);
    std::printf("  median decode time: %.2f ms (%.2f us per item)\n", one.decode,
        one.decode * 1000.0 / count);
    std::printf("  plain QJsonDocument::fromJson of the same page: %.2f ms\n", one.plain);
    std::printf("  decode / plain parse: %.2f x (target: at most 1.50 x)\n", one.ratio);
    std::printf("  general reader (decoded document, then each item): %.2f ms, %.2f x\n",
        one.general, one.generalRatio);
    std::printf(
        "  peak memory: %ld KiB (%ld KiB with the page built, before decoding)\n", after, before);
    std::printf("  %d items: %.2f ms (ratio %.2f, linear = 2.00)\n", count * 2, two.decode,
        two.decode / one.decode);
    printPeaks();
    return one.decode > 0 && one.plain > 0 ? 0 : 1;
}
