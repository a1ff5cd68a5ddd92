// Opens the comment section of a thread of N comments (1,000 unless told) served by the local
// stand-in and prints, as medians of a few openings:
// - the opening: from showing the section until the loaded thread is painted;
// - the answer: the section's own request to the stand-in, from its creation until its last byte
//   (the reply's own timing);
// - the client: from the answer's arrival until the thread is painted;
// beside a plain JSON parse of the same answer and the same request from a bare
// QNetworkAccessManager, once with Qt's defaults (Qt inflates the compressed answer itself) and
// once taking the compressed bytes as they come (the baselines, same run). Then it
// scrolls the opened thread from top to end, a fixed distance a frame, and prints the time per
// frame beside the same pass over an empty scroll area of the same size and height (the
// baseline), and the memory of the process before the thread and at its peak.
//   bench_comments [comments] [--step PX] [--platform xcb|offscreen] [--limit SECONDS]
// Measured on an X display unless told otherwise; `bench_comments 10000` prints 1,000 and 10,000
// comments side by side (bench/support/list_bench.h).

#include "app/community/comment_section.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/net/http_client.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "bench/support/list_bench.h"
#include "bench/support/scroll_frames.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace navro::bench;

constexpr qint64 thread = 121;
const QString threadPath = QStringLiteral("/api/community/posts/121/comments");

QJsonObject answerOf(const QJsonArray &comments)
{
    return {{QStringLiteral("success"), true},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("comments"), comments},
                {QStringLiteral("pagination"),
                    QJsonObject {{QStringLiteral("page"), 1},
                        {QStringLiteral("limit"), std::max<qsizetype>(1, comments.size())},
                        {QStringLiteral("total"), comments.size()},
                        {QStringLiteral("totalPages"), 1}}}}}};
}

// The whole thread in one answer.
QJsonObject threadAnswer(int count)
{
    QJsonArray comments;
    for (int i = 0; i < count; ++i) {
        comments.append(QJsonObject {{QStringLiteral("id"), 100000 + i},
            {QStringLiteral("post_id"), thread}, {QStringLiteral("user_id"), 2 + i % 18},
            {QStringLiteral("comment"),
                QStringLiteral("Comment %1 of a long thread, with a sentence or two of text to "
                               "wrap over more than one line in the column.")
                    .arg(i)},
            {QStringLiteral("author"),
                QJsonObject {{QStringLiteral("username"), QStringLiteral("user%1").arg(i % 18)}}},
            {QStringLiteral("reply_count"), i % 7 == 0 ? 2 : 0}, {QStringLiteral("likes"), i % 5},
            {QStringLiteral("created"), QStringLiteral("2026-06-01T10:00:00Z")}});
    }
    return answerOf(comments);
}

// The next opening gets the whole thread; the requests after it (the 5 s refresh, a further
// page) an empty page, as a thread without new comments would answer.
void planAnswers(const QJsonObject &whole)
{
    auto &standIn = navro::test::standIn();
    standIn.clearFaults();
    standIn.setAnswer(threadPath, 200, whole, 1, QStringLiteral("GET"));
    standIn.setAnswer(threadPath, 200, answerOf({}), 0, QStringLiteral("GET"));
}

// The timing of the thread's requests, read off the application's own HTTP client: when each
// reply was created (the client's request) and when it finished (the answer's last byte).
class ReplyClock : public QObject
{
public:
    explicit ReplyClock(QNetworkAccessManager &client)
    {
        m_clock.start();
        client.installEventFilter(this);
        connect(&client, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            if (!reply->url().path().endsWith(QLatin1String("/comments")))
                return;
            const double created = m_created.value(reply, -1);
            m_finishedAt = now();
            m_requestMs = created >= 0 ? m_finishedAt - created : -1;
            m_bytes = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        });
    }
    double now() const { return m_clock.nsecsElapsed() / 1e6; }
    void reset()
    {
        m_created.clear();
        m_finishedAt = -1;
        m_requestMs = -1;
    }
    double finishedAt() const { return m_finishedAt; }
    double requestMs() const { return m_requestMs; }
    qint64 bytes() const { return m_bytes; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            m_created.insert(static_cast<QChildEvent *>(event)->child(), now());
        return false;
    }

private:
    QElapsedTimer m_clock;
    QHash<QObject *, double> m_created;
    double m_finishedAt = -1;
    double m_requestMs = -1;
    qint64 m_bytes = 0;
};

struct Opening
{
    double openMs = 0; // show() until the thread is painted
    double requestMs = 0; // the request, from its creation to its last byte
    double clientMs = 0; // the answer's arrival until the thread is painted
};

navro::community::CommentSection *openSection(
    ReplyClock &clock, int count, const QJsonObject &whole, Opening *opening)
{
    planAnswers(whole);
    clock.reset();
    auto *section = new navro::community::CommentSection(thread, QStringLiteral("Bench"), nullptr);
    section->resize(450, 900);
    const double start = clock.now();
    section->show();
    auto &controller = section->controller();
    if (!waitInLoop(
            [&controller, count] {
                return !controller.isLoading() && controller.list().size() >= count;
            },
            600000, 1)) {
        note(QStringLiteral("FAILED: the thread did not load"));
        std::exit(1);
    }
    section->repaint();
    QApplication::processEvents();
    const double painted = clock.now();
    opening->openMs = painted - start;
    opening->requestMs = clock.requestMs();
    opening->clientMs = clock.finishedAt() >= 0 ? painted - clock.finishedAt() : -1;
    return section;
}

// The same request from a bare QNetworkAccessManager, its time from the request to the last
// byte: with Qt's defaults (Qt asks for a compressed answer and inflates it itself), or asking
// for gzip explicitly so Qt hands the compressed bytes over as they are (what the stand-in and
// the wire take by themselves).
double bareRequestMs(QNetworkAccessManager &bare, const QJsonObject &whole, bool raw)
{
    planAnswers(whole);
    QUrl url = navro::test::standIn().url(threadPath);
    url.setQuery(QStringLiteral("page=1&limit=30"));
    QNetworkRequest request(url);
    if (raw)
        request.setRawHeader("Accept-Encoding", "gzip");
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = bare.get(request);
    waitInLoop([reply] { return reply->isFinished(); }, 60000);
    const double ms = timer.nsecsElapsed() / 1e6;
    const bool ok = reply->error() == QNetworkReply::NoError && reply->readAll().size() > 0;
    delete reply;
    return ok ? ms : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

int measure(int argc, char **argv, const ListBenchArgs &args)
{
    QApplication app(argc, argv);
    const int count = args.size;
    constexpr int runs = 3;
    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(
        navro::platform::Preferences::open(dir.filePath(QStringLiteral("p.json"))));
    navro::platform::setRegistry(&registry);
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath(QStringLiteral("images"))));
    navro::test::standIn();
    ReplyClock clock(navro::net::sharedHttpClient());
    const QJsonObject whole = threadAnswer(count);
    const QByteArray wholeText = QJsonDocument(whole).toJson(QJsonDocument::Compact);
    const long memoryBefore = residentKb();

    {
        Opening warm; // fonts, styles, the connection
        delete openSection(clock, count, whole, &warm);
        QApplication::processEvents();
    }
    QNetworkAccessManager bare;
    std::vector<double> opens, requests, clients, parses, bareRequests, rawRequests;
    for (int i = 0; i < runs; ++i) {
        Opening o;
        delete openSection(clock, count, whole, &o);
        QApplication::processEvents();
        opens.push_back(o.openMs);
        requests.push_back(o.requestMs);
        clients.push_back(o.clientMs);
        QElapsedTimer parse;
        parse.start();
        const QJsonDocument parsed = QJsonDocument::fromJson(wholeText);
        const qsizetype read = parsed.object()
                                   .value(QLatin1String("data"))
                                   .toObject()
                                   .value(QLatin1String("comments"))
                                   .toArray()
                                   .size();
        parses.push_back(parse.nsecsElapsed() / 1e6);
        bareRequests.push_back(bareRequestMs(bare, whole, false));
        rawRequests.push_back(bareRequestMs(bare, whole, true));
        if (read != count) {
            note(QStringLiteral("FAILED: the answer did not parse"));
            return 1;
        }
    }
    note(QStringLiteral("answer of %1 KB; %2 openings").arg(wholeText.size() / 1024).arg(runs));
    figure(QStringLiteral("opening: show to thread painted (ms)"), median(opens));
    figure(QStringLiteral("the answer: request to last byte (ms)"), median(requests));
    figure(QStringLiteral("client: answer's arrival to painted (ms)"), median(clients));
    figure(QStringLiteral("baseline, plain JSON parse of the answer (ms)"), median(parses));
    figure(QStringLiteral("baseline, same request, bare Qt client (ms)"), median(bareRequests));
    figure(QStringLiteral("baseline, same request, compressed bytes (ms)"), median(rawRequests));

    // The scroll pass, in a section opened as above and left open.
    Opening o;
    navro::community::CommentSection *section = openSection(clock, count, whole, &o);
    QScrollArea &area = *section->scrollArea();
    const FrameTimes frames = scrollToEnd(area, args.step);
    const QSize viewport = area.viewport()->size();
    const int height = area.widget()->height();
    const long memoryAfterScroll = residentKb();
    const qsizetype builtAtEnd = section->builtNodes().size();
    section->hide();
    const FrameTimes baseline = emptyAreaFrames(viewport, height, args.step);
    note(QStringLiteral("viewport %1x%2, %3 px tall at the end; rows built after the pass: %4")
             .arg(viewport.width())
             .arg(viewport.height())
             .arg(height)
             .arg(builtAtEnd));
    if (!frames.reachedEnd)
        note(QStringLiteral("the scroll pass stopped before the end"));
    figure(QStringLiteral("frames: median (ms)"), frames.median, 2);
    figure(QStringLiteral("frames: p99 (ms)"), frames.p99, 2);
    figure(QStringLiteral("frames: slowest (ms)"), frames.slowest, 2);
    figure(QStringLiteral("baseline, empty area: median (ms)"), baseline.median, 2);
    figure(QStringLiteral("baseline, empty area: p99 (ms)"), baseline.p99, 2);
    figure(QStringLiteral("frames in the pass"), frames.frames, 0);
    figure(QStringLiteral("whole scroll pass (s)"), frames.totalMs / 1000.0, 2);
    figure(QStringLiteral("rows built after the pass"), double(builtAtEnd), 0);
    figure(QStringLiteral("memory before the thread (MiB)"), memoryBefore / 1024.0);
    figure(QStringLiteral("memory after the pass (MiB)"), memoryAfterScroll / 1024.0);
    figure(QStringLiteral("memory peak (MiB)"), peakResidentKb() / 1024.0);
    delete section;
    navro::test::standIn().clearFaults();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runListBench(argc, argv,
        {"bench_comments", "a comment thread opened, then scrolled from top to end", "comments",
            1000, measure});
}
