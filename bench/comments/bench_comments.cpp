// Opens the comment section of a thread of N comments and prints the milliseconds from showing
// it until the thread is painted (median and slowest of the runs), with rows built as they come
// near the visible part (the section's own way). Then it scrolls the open thread 48 px a frame, in
// ten stretches spread from the top to the end, and prints the time per frame; then it passes
// through the whole thread a screen a step and prints that time, the rows built and the memory.
// Last, for threads of up to 2,000 comments, the openings building every row at once (the
// baseline), in the same process.
//   <build>/bench/comments/bench_comments [comments]   a tenth of N and N side by side
//   <build>/bench/comments/bench_comments --one N      one size in this process
// N is 1,000 unless told. On an X display when DISPLAY is set (QT_QPA_PLATFORM=offscreen to
// measure without one).

#include "app/community/comment.h"
#include "app/community/comment_api.h"
#include "app/community/comment_section.h"
#include "app/core/cache/image_disk_store.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "bench/support/host_process_settings.h"
#include "bench/support/scroll_frames.h"
#include "bench/support/size_pair.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 thread = 121;
int commentCount = 1000;

QJsonObject paginationOf(qsizetype total)
{
    return {{QStringLiteral("page"), 1}, {QStringLiteral("limit"), 30},
        {QStringLiteral("total"), total}, {QStringLiteral("totalPages"), 1}};
}

QJsonObject answerOf(const QJsonArray &comments)
{
    return {{QStringLiteral("success"), true},
        {QStringLiteral("data"),
            QJsonObject {{QStringLiteral("comments"), comments},
                {QStringLiteral("pagination"), paginationOf(comments.size())}}}};
}

// The whole thread in one answer, as JSON text: made a comment at a time and kept as text, so the
// bench's own copy weighs little beside what the client holds.
QByteArray threadAnswer()
{
    QByteArray text = R"({"success":true,"data":{"comments":[)";
    text.reserve(qsizetype(commentCount) * 360);
    for (int i = 0; i < commentCount; ++i) {
        if (i > 0)
            text.append(',');
        text.append(QJsonDocument(
            QJsonObject {{QStringLiteral("id"), 100000 + i}, {QStringLiteral("post_id"), thread},
                {QStringLiteral("user_id"), 2 + i % 18},
                {QStringLiteral("comment"),
                    QStringLiteral("Comment %1 of a long thread, with a sentence or two of text to "
                                   "wrap over more than one line in the column.")
                        .arg(i)},
                {QStringLiteral("author"),
                    QJsonObject {
                        {QStringLiteral("username"), QStringLiteral("user%1").arg(i % 18)}}},
                {QStringLiteral("reply_count"), i % 7 == 0 ? 2 : 0},
                {QStringLiteral("likes"), i % 5},
                {QStringLiteral("created"), QStringLiteral("2026-06-01T10:00:00Z")}})
                        .toJson(QJsonDocument::Compact));
    }
    text.append(R"(],"pagination":)");
    text.append(QJsonDocument(paginationOf(commentCount)).toJson(QJsonDocument::Compact));
    text.append("}}");
    return text;
}

// The next request gets the whole thread; those after it (the 5 s refresh, a further page) an
// empty page, as a thread without new comments answers.
void planAnswers(const QByteArray &whole)
{
    auto &standIn = navro::test::standIn();
    standIn.clearFaults();
    standIn.setAnswerText(
        QStringLiteral("/api/community/posts/121/comments"), 200, whole, 1, QStringLiteral("GET"));
    standIn.setAnswer(QStringLiteral("/api/community/posts/121/comments"), 200, answerOf({}), 0,
        QStringLiteral("GET"));
}

QByteArray g_whole;
double g_fromList = 0;

// Milliseconds from show() until the loaded thread has been painted.
double openOnce(bool buildEverything)
{
    planAnswers(g_whole);
    auto *section = new navro::community::CommentSection(thread, QStringLiteral("Bench"), nullptr);
    section->resize(450, 900);
    QElapsedTimer timer;
    timer.start();
    section->show();
    auto &controller = section->controller();
    while (controller.isLoading() || controller.list().size() < commentCount) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (timer.elapsed() > 600000) {
            std::fprintf(stderr, "bench_comments: the thread did not load\n");
            std::exit(1);
        }
    }
    const qint64 listed = timer.nsecsElapsed();
    if (buildEverything)
        section->buildAllRows();
    section->repaint();
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    g_fromList = (timer.nsecsElapsed() - listed) / 1e6;
    delete section;
    QApplication::processEvents();
    return ms;
}

// Milliseconds of the thread's answer alone: the request to the stand-in and reading the records.
double answerOnce()
{
    planAnswers(g_whole);
    QElapsedTimer timer;
    timer.start();
    auto answer = navro::test::runTask(
        navro::community::CommentApi::listCommentPage(thread, 30), std::chrono::seconds(60));
    int read = 0;
    if (answer.ok())
        for (const navro::community::Comment &comment : *answer.value)
            read += comment.id > 0;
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
    navro::bench::choosePlatform();
    const navro::bench::SizeArgs sizes = navro::bench::sizeArgs(argc, argv, 1000);
    if (!sizes.one)
        return navro::bench::runBothSizes(
            "comment thread, opened and scrolled 48 px a frame, side by side", "comments",
            sizes.size);
    navro::bench::useHostProcessSettings();
    QApplication app(argc, argv);
    const int runs = 7;
    commentCount = sizes.size;
    const bool eagerToo = commentCount <= 2000;
    QTemporaryDir dir;
    navro::platform::PluginRegistry registry;
    registry.setPreferences(
        navro::platform::Preferences::open(dir.filePath(QStringLiteral("p.json"))));
    navro::platform::setRegistry(&registry);
    navro::cache::ImageDiskStore::setInstance(
        std::make_unique<navro::cache::ImageDiskStore>(dir.filePath(QStringLiteral("images"))));
    navro::test::standIn();
    const long memoryBefore = navro::bench::statusKb("VmRSS:");
    g_whole = threadAnswer();

    openOnce(false); // warm-up: fonts, styles, connection
    std::vector<double> lazy;
    std::vector<double> lazyFromList;
    std::vector<double> eager;
    std::vector<double> answers;
    for (int i = 0; i < runs; ++i) {
        lazy.push_back(openOnce(false));
        lazyFromList.push_back(g_fromList);
        answers.push_back(answerOnce());
    }
    const long openedKb = navro::bench::statusKb("VmRSS:");

    // Scrolling the open thread. The bench's own copy of the thread goes once the stand-in has it
    // (it is no part of what the client holds), and comes back for the baseline.
    planAnswers(g_whole);
    g_whole = QByteArray();
    auto *section = new navro::community::CommentSection(thread, QStringLiteral("Bench"), nullptr);
    section->resize(450, 900);
    section->show();
    while (section->controller().isLoading() || section->controller().list().size() < commentCount)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QApplication::processEvents();
    const auto frames = navro::bench::measureFixedStep(*section->scrollArea(), 600, 48);
    // What painting the view costs without scrolling, at the middle of the thread.
    std::vector<double> paints;
    {
        QScrollBar *middle = section->scrollArea()->verticalScrollBar();
        middle->setValue(middle->maximum() / 2);
        QApplication::processEvents();
        QElapsedTimer t;
        for (int i = 0; i < 100; ++i) {
            t.start();
            section->scrollArea()->viewport()->repaint();
            QGuiApplication::sync();
            paints.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    // One pass through the whole thread, a screen a step, the event loop running between steps
    // (the time to read a thread from the top to its end).
    QScrollBar *bar = section->scrollArea()->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    QElapsedTimer wholePass;
    wholePass.start();
    int screens = 0;
    bool reachedEnd = false;
    while (wholePass.elapsed() < 600000) {
        if (bar->value() >= bar->maximum()) {
            reachedEnd = true;
            break;
        }
        bar->setValue(bar->value() + section->scrollArea()->viewport()->height());
        QApplication::processEvents();
        section->scrollArea()->viewport()->repaint();
        QGuiApplication::sync();
        ++screens;
    }
    const double wholePassS = wholePass.elapsed() / 1000.0;
    if (!reachedEnd)
        std::printf("the pass through the whole thread stopped after 600 s\n");
    const qsizetype builtAtEnd = section->builtNodes().size();
    const int height = section->scrollArea()->widget()->height();
    const long scrolledKb = navro::bench::statusKb("VmRSS:");
    const long peakKb = navro::bench::statusKb("VmHWM:");
    delete section;
    QApplication::processEvents();

    // The baseline last, so its many rows weigh on neither the openings nor the memory above.
    if (eagerToo)
        g_whole = threadAnswer();
    for (int i = 0; eagerToo && i < runs; ++i)
        eager.push_back(openOnce(true));
    navro::test::standIn().clearFaults();

    std::printf("%d comments [%s], %d openings, thread %d px tall\n", commentCount,
        qPrintable(QGuiApplication::platformName()), runs, height);
    using navro::bench::figure;
    figure("opening, show to painted: median (ms)", median(lazy));
    figure("opening, show to painted: slowest (ms)", *std::max_element(lazy.begin(), lazy.end()));
    figure("opening, thread listed to painted: median (ms)", median(lazyFromList));
    if (eagerToo)
        figure("baseline, every row built at once: median (ms)", median(eager));
    figure("the request and reading its records alone: median (ms)", median(answers));
    figure("scrolling: median (ms) [target <= 8]", frames.median);
    figure("scrolling: p99 (ms) [target <= 16]", frames.p99);
    figure("painting the view alone, no scrolling: median (ms)", median(paints));
    figure("one pass through the whole thread, a screen a step (s)", wholePassS);
    figure("screens in that pass", screens);
    figure("rows built after the scrolling", double(builtAtEnd));
    figure("memory before the thread (MiB)", memoryBefore / 1024.0);
    figure("memory after the openings (MiB)", openedKb / 1024.0);
    figure("memory after the scrolling (MiB)", scrolledKb / 1024.0);
    figure("memory peak (MiB)", peakKb / 1024.0);
    figure("memory peak above the start (MiB)", (peakKb - memoryBefore) / 1024.0);
    return 0;
}
