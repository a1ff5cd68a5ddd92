#pragma once

#include "app/catalog/manga_chapter.h"
#include "app/catalog/manga_volume.h"
#include "app/core/records/manga.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace navro {

class AuthSession;
class ContentApi;

// What the manga details screen does, without widgets: the first load of the record, volumes
// and chapters together (all or nothing, with an error and a retry when it fails), the view
// count, the comment total, the volume filter (a failed choice falls back to the previous one;
// an answer for a choice that is no longer the newest is dropped) and the chapter order.
class MangaDetailsFlow : public QObject
{
    Q_OBJECT
public:
    struct Sources
    {
        std::function<QCoro::Task<Manga>(qint64 mangaId)> fetchManga;
        std::function<QCoro::Task<QList<MangaVolume>>(qint64 mangaId)> fetchVolumes;
        std::function<QCoro::Task<QList<MangaChapter>>(qint64 mangaId)> fetchChapters;
        std::function<QCoro::Task<QList<MangaChapter>>(qint64 volumeId)> fetchVolumeChapters;
        // The view award and counter; the new count when the counter gave one (never fails).
        std::function<QCoro::Task<std::optional<qint64>>(qint64 mangaId)> countView;
        // The number of comments under the key; optional (0 without it).
        std::function<QCoro::Task<qint64>(qint64 commentKey)> commentTotal;
    };
    // The service's reads through `api`; the view report follows `session` (may be null).
    static Sources sourcesFor(ContentApi &api, AuthSession *session);

    MangaDetailsFlow(Manga openedWith, Sources sources, QObject *parent = nullptr);

    // Starts the first load, the view count and the comment total, without waiting.
    void start();

    // The loaded record, else the one the page was opened with.
    const Manga &manga() const { return m_loaded ? *m_loaded : m_openedWith; }
    const Manga &openedWith() const { return m_openedWith; }
    bool hasLoadedRecord() const { return m_loaded.has_value(); }
    const QList<MangaVolume> &volumes() const { return m_volumes; }
    // The chapters on show, highest number first.
    const QList<MangaChapter> &chapters() const { return m_chapters; }
    bool isLoading() const { return m_loading; }
    bool isChaptersLoading() const { return m_chaptersLoading; }
    // Why the first load failed (shown with "Try Again"); none otherwise.
    const std::optional<QString> &loadError() const { return m_loadError; }
    // None means "All".
    std::optional<qint64> selectedVolumeId() const { return m_selectedVolume; }
    // The counted views when the counter answered, else the manga's own.
    qint64 shownViews() const { return m_views.value_or(manga().views); }
    qint64 commentTotal() const { return m_commentTotal; }
    // Comments, reactions and collections: the post id of the opened record, else its id.
    qint64 commentKey() const { return m_openedWith.postId.value_or(m_openedWith.id); }
    // The chapter "READ LATEST" opens (the highest number); none without chapters.
    std::optional<MangaChapter> latestChapter() const;
    // "12 Chapters • 340 Views".
    QString countsLine() const;
    // The hero's chips before the counts: the rating to one decimal, the type in upper case,
    // the year of the release date, the status.
    QStringList infoChips() const;

    QCoro::Task<void> loadAll();
    QCoro::Task<void> countView();
    QCoro::Task<void> loadCommentTotal();
    // The volume filter (none = "All").
    QCoro::Task<void> selectVolume(std::optional<MangaVolume> volume);

    static QList<MangaChapter> sortedByNumber(QList<MangaChapter> chapters);

signals:
    void changed();

private:
    Manga m_openedWith;
    Sources m_sources;
    std::optional<Manga> m_loaded;
    QList<MangaVolume> m_volumes;
    QList<MangaChapter> m_chapters;
    bool m_loading = true;
    bool m_chaptersLoading = false;
    std::optional<QString> m_loadError;
    std::optional<qint64> m_selectedVolume;
    // The choice whose chapters are on show.
    std::optional<qint64> m_shownVolume;
    std::optional<qint64> m_views;
    bool m_viewCounted = false;
    qint64 m_commentTotal = 0;
    quint64 m_loadGeneration = 0;
    quint64 m_volumeGeneration = 0;
};

} // namespace navro
