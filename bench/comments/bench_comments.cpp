// Opens the comment section of a thread of 1,000 comments and prints the milliseconds from
// showing it until the thread is painted (median and slowest of the runs): once with rows built
// as they come near the visible part (the section's own way), once building every row at once
// (the baseline), alternating, in the same process.
//   QT_QPA_PLATFORM=offscreen <build>/bench/comments/bench_comments [runs]

#include "app/community/comment.h"
#include "app/community/comment_api.h"
#include "app/community/comment_section.h"
#include "app/core/cache/image_disk_store.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 thread = 121;
constexpr int commentCount = 1000;

QJsonObject threadAnswer()
{
    QJsonArray comments;
    for (int i = 0; i < commentCount; ++i) {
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
    return {{QStringLiteral("success"), true},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("comments"), comments},
                {QStringLiteral("pagination"),
                    QJsonObject {{QStringLiteral("page"), 1}, {QStringLiteral("limit"), 30},
                        {QStringLiteral("total"), commentCount},
                        {QStringLiteral("totalPages"), 34}}}}}};
}

// Milliseconds from show() until the loaded thread has been painted.
double openOnce(bool buildEverything)
{
    auto *section = new navro::community::CommentSection(thread, QStringLiteral("Bench"), nullptr);
    section->resize(450, 900);
    QElapsedTimer timer;
    timer.start();
    section->show();
    auto &controller = section->controller();
    while (controller.isLoading() || controller.list().size() < commentCount) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (timer.elapsed() > 60000) {
            std::fprintf(stderr, "bench_comments: the thread did not load\n");
            std::exit(1);
        }
    }
    if (buildEverything)
        section->buildAllRows();
    section->repaint();
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    delete section;
    QApplication::processEvents();
    return ms;
}

// Milliseconds of the thread's answer alone: the request to the stand-in and reading the records.
double answerOnce()
{
    QElapsedTimer timer;
    timer.start();
    auto answer = navro::test::runTask(
        navro::community::CommentApi::listComments(thread, 30), std::chrono::seconds(60));
    int read = 0;
    if (answer.ok())
        for (const QJsonValue &v : answer.value->value(QLatin1String("comments")).toArray())
            read += navro::community::Comment::fromJson(v.toObject()).id > 0;
    if (read != commentCount) {
        std::fprintf(stderr, "bench_comments: the thread's answer did not read\n");
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(
        navro::platform::Preferences::open(dir.filePath(QStringLiteral("p.json"))));
    navro::platform::setRegistry(&registry);
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath(QStringLiteral("images"))));
    navro::test::standIn().setAnswer(QStringLiteral("/api/community/posts/121/comments"), 200,
        threadAnswer(), 0, QStringLiteral("GET"));

    openOnce(false); // warm-up: fonts, styles, connection
    std::vector<double> lazy;
    std::vector<double> eager;
    std::vector<double> answers;
    for (int i = 0; i < runs; ++i) {
        lazy.push_back(openOnce(false));
        eager.push_back(openOnce(true));
        answers.push_back(answerOnce());
    }
    std::printf("comment thread of %d comments, %d runs each (offscreen)\n", commentCount, runs);
    std::printf("  opening, rows built as they come into view: median %.1f ms, slowest %.1f ms\n",
        median(lazy), *std::max_element(lazy.begin(), lazy.end()));
    std::printf("  baseline, every row built at once:          median %.1f ms, slowest %.1f ms\n",
        median(eager), *std::max_element(eager.begin(), eager.end()));
    std::printf(
        "  of which the stand-in's answer and reading it: median %.1f ms\n", median(answers));
    std::printf("  client side (opening minus answer): %.1f ms lazily, %.1f ms baseline\n",
        median(lazy) - median(answers), median(eager) - median(answers));
    navro::test::standIn().clearFaults();
    return 0;
}
