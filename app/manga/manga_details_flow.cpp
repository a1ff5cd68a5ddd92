/*
 * Loads and holds the state behind a manga's details and emits changed() whenever that state
 * moves. start() launches three independent tasks; only loadAll() can put up an error, while a
 * failed view count or comment total leaves the values as they were. Each task may outlive the
 * object, so it tests a QPointer after waiting and before touching a member. Two generation
 * counters decide whether an answer still counts: one for the whole load, one for the chapter
 * list.
 */
#include "app/manga/manga_details_flow.h"

#include "app/catalog/content_api.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/view_reporter.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"

#include <QPointer>
#include <algorithm>
#include <exception>

namespace navro {

namespace {

QString shownError(const std::exception &e)
{
    return QString::fromUtf8(e.what()).remove(QStringLiteral("Exception: "));
}

// The comment total of the badge: the thread's first page carries it.
QCoro::Task<qint64> commentTotalOf(ContentApi &api, qint64 commentKey)
{
    const QJsonObject answer = co_await api.listComments(1, commentKey, 1);
    co_return TitleDetailsRules::commentCount(answer);
}

} // namespace

MangaDetailsFlow::Sources MangaDetailsFlow::sourcesFor(ContentApi &api, AuthSession *session)
{
    // The view report reads the session at call time and gets null once the session is destroyed.
    // The api is captured by reference, so it must outlive these sources and their running tasks.
    QPointer<AuthSession> guarded(session);
    Sources sources;
    sources.fetchManga = [&api](qint64 id) { return api.fetchManga(id); };
    sources.fetchVolumes = [&api](qint64 id) { return api.fetchMangaVolumes(id); };
    sources.fetchChapters = [&api](qint64 id) { return api.fetchMangaChapters(id); };
    sources.fetchVolumeChapters = [&api](qint64 id) { return api.fetchVolumeChapters(id); };
    sources.countView = [&api, guarded](qint64 id) {
        return ViewReporter::reportMangaView(guarded.data(), api, id);
    };
    sources.commentTotal = [&api](qint64 key) { return commentTotalOf(api, key); };
    return sources;
}

MangaDetailsFlow::MangaDetailsFlow(Manga openedWith, Sources sources, QObject *parent)
    : QObject(parent)
    , m_openedWith(std::move(openedWith))
    , m_sources(std::move(sources))
{ }

void MangaDetailsFlow::start()
{
    // A QCoro task runs at once up to its first suspension, so changed() is already emitted during
    // this call; listeners connect before start().
    detached(loadAll());
    detached(countView());
    detached(loadCommentTotal());
}

QList<MangaChapter> MangaDetailsFlow::sortedByNumber(QList<MangaChapter> chapters)
{
    std::stable_sort(
        chapters.begin(), chapters.end(), [](const MangaChapter &a, const MangaChapter &b) {
            return a.chapterNumber > b.chapterNumber;
        });
    return chapters;
}

std::optional<MangaChapter> MangaDetailsFlow::latestChapter() const
{
    if (m_chapters.isEmpty())
        return std::nullopt;
    // Relies on m_chapters being stored only through sortedByNumber(), which puts the highest
    // number first.
    return m_chapters.first();
}

QString MangaDetailsFlow::countsLine() const
{
    return QString::number(m_chapters.size()) + QStringLiteral(" Chapters • ")
        + QString::number(shownViews()) + QStringLiteral(" Views");
}

QStringList MangaDetailsFlow::infoChips() const
{
    const Manga &m = manga();
    QStringList chips;
    chips.append(QString::number(m.rating, 'f', 1));
    chips.append(m.type.toUpper());
    // Takes what stands before the first dash: "2021-05-03" gives "2021".
    if (m.releaseDate && !m.releaseDate->isEmpty())
        chips.append(m.releaseDate->section(QLatin1Char('-'), 0, 0));
    if (m.status && !m.status->isEmpty())
        chips.append(*m.status);
    return chips;
}

QCoro::Task<void> MangaDetailsFlow::loadAll()
{
    const quint64 generation = ++m_loadGeneration;
    ++m_volumeGeneration; // a volume answer still on its way belongs to the old lists
    m_loading = true;
    m_loadError.reset();
    // A volume choice made obsolete above returns without clearing this flag, so it is cleared
    // here.
    m_chaptersLoading = false;
    emit changed();
    QPointer<MangaDetailsFlow> self(this);
    const qint64 id = m_openedWith.id;
    // All three are in flight together; the page waits for the slowest.
    QCoro::Task<Manga> record = m_sources.fetchManga(id);
    QCoro::Task<QList<MangaVolume>> volumes = m_sources.fetchVolumes(id);
    QCoro::Task<QList<MangaChapter>> chapters = m_sources.fetchChapters(id);
    std::optional<Manga> loaded;
    std::optional<QList<MangaVolume>> loadedVolumes;
    std::optional<QList<MangaChapter>> loadedChapters;
    std::optional<QString> failure;
    // Each task has its own try block, so one failure does not skip the wait for the others; the
    // first message is the one kept.
    try {
        loaded = co_await std::move(record);
    } catch (const std::exception &e) {
        failure = shownError(e);
    }
    try {
        loadedVolumes = co_await std::move(volumes);
    } catch (const std::exception &e) {
        if (!failure)
            failure = shownError(e);
    }
    try {
        loadedChapters = co_await std::move(chapters);
    } catch (const std::exception &e) {
        if (!failure)
            failure = shownError(e);
    }
    // self comes first, because the generation is a member and cannot be read once the object is
    // gone.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (failure) {
        m_loaded.reset();
        m_volumes.clear();
        m_chapters.clear();
        m_loadError = failure;
    } else {
        // Without a failure all three optionals hold a value, so they can be dereferenced.
        m_loaded = std::move(*loaded);
        m_volumes = std::move(*loadedVolumes);
        m_chapters = sortedByNumber(std::move(*loadedChapters));
    }
    m_selectedVolume.reset();
    m_shownVolume.reset();
    m_loading = false;
    emit changed();
}

QCoro::Task<void> MangaDetailsFlow::countView()
{
    if (m_viewCounted || !m_sources.countView)
        co_return;
    // Set before the wait, so a second call meanwhile does not count the view twice. It stays set
    // after a failure, so there is no second attempt.
    m_viewCounted = true;
    QPointer<MangaDetailsFlow> self(this);
    std::optional<qint64> views;
    try {
        views = co_await m_sources.countView(m_openedWith.id);
    } catch (...) {
        co_return;
    }
    if (!self || !views)
        co_return;
    m_views = views;
    emit changed();
}

QCoro::Task<void> MangaDetailsFlow::loadCommentTotal()
{
    if (!m_sources.commentTotal)
        co_return;
    QPointer<MangaDetailsFlow> self(this);
    qint64 total = 0;
    try {
        total = co_await m_sources.commentTotal(commentKey());
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_commentTotal = qMax<qint64>(0, total);
    emit changed();
}

QCoro::Task<void> MangaDetailsFlow::selectVolume(std::optional<MangaVolume> volume)
{
    const quint64 generation = ++m_volumeGeneration;
    // The choice shows at once, while m_shownVolume keeps naming the volume whose chapters are
    // still listed.
    m_selectedVolume = volume ? std::optional<qint64>(volume->id) : std::nullopt;
    m_chaptersLoading = true;
    emit changed();
    QPointer<MangaDetailsFlow> self(this);
    std::optional<QList<MangaChapter>> chapters;
    try {
        if (volume)
            chapters = co_await m_sources.fetchVolumeChapters(volume->id);
        else
            chapters = co_await m_sources.fetchChapters(m_openedWith.id);
    } catch (const std::exception &) {
        chapters.reset();
    }
    // A newer choice (or a new first load) owns the list now.
    if (!self || generation != m_volumeGeneration)
        co_return;
    // If volume 5 is on show and 7 fails, the selection returns to 5. If 7 is followed quickly by
    // 8, the answer for 7 never gets here.
    if (chapters) {
        m_chapters = sortedByNumber(std::move(*chapters));
        m_shownVolume = m_selectedVolume;
    } else {
        // The chip goes back to the choice whose chapters are still on show.
        m_selectedVolume = m_shownVolume;
    }
    m_chaptersLoading = false;
    emit changed();
}

} // namespace navro
