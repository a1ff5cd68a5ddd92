// Decodes a catalog page of content items (about 1 MB of JSON for 1,000 items) into records and
// prints the median time beside a plain QJsonDocument::fromJson parse of the same page (the
// baseline, measured in the same run; target: decoding within 1.5 x the plain parse) and the peak
// memory. The list reader that works on the bytes is measured, and beside it the general reader
// (decoded document, then ContentItem::fromJson per item) that it falls back to.
// Usage: bench_records [items] [runs]

#include "app/core/records/content_item.h"
#include "app/core/records/content_item_list_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    return one.decode > 0 && one.plain > 0 ? 0 : 1;
}
