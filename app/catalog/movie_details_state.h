#pragma once

#include "app/core/records/content_item.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace navro {

class AuthSession;
class ContentApi;

// The flow of a movie's details page, without widgets. start() runs three loads side by side:
// the credits with the newest movies, the movie record and the comment count; each result is
// applied when it arrives (the credits and the newest list independently: one failing leaves the
// other's list in place). Answers that arrive after the state is gone are dropped.
class MovieDetailsState : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    // Opens the stream sources of the movie (picker, player); calls `sourcesArrived` once the
    // sources have arrived or failed, and completes when that flow is done.
    using OpenSources
        = std::function<QCoro::Task<void>(ContentItem movie, std::function<void()> sourcesArrived)>;

    MovieDetailsState(
        ContentApi &api, AuthSession *session, ContentItem movie, QObject *parent = nullptr);

    void start();

    const ContentItem &movie() const { return m_movie; }
    bool loading() const { return m_loading; }
    bool sourceLoading() const { return m_sourceLoading; }
    const QList<ContentItem> &similar() const { return m_similar; }
    const QList<QJsonObject> &cast() const { return m_cast; }
    const QList<QJsonObject> &crew() const { return m_crew; }
    int commentCount() const { return m_commentCount; }
    const std::optional<QJsonObject> &movieRecord() const { return m_record; }
    // The service's order of the record's extra data members.
    const QStringList &extraOrder() const { return m_extraOrder; }

    // "PLAY NOW": starts the view report without waiting, then opens the sources with the veil up
    // until they arrive (or fail): the picker opens without it.
    void play();
    void setOpenSources(OpenSources open) { m_openSources = std::move(open); }
    bool signedIn() const;

    QString subtitle() const;
    QString link() const;
    QString shareText() const;

signals:
    void loadingChanged();
    void sourceLoadingChanged();
    void commentCountChanged();

private:
    QCoro::Task<void> loadCreditsAndSimilar();
    QCoro::Task<void> loadMovieRecord();
    QCoro::Task<void> loadCommentCount();
    QCoro::Task<void> runPlay();
    void setSourceLoading(bool on);

    ContentApi &m_api;
    AuthSession *m_session;
    ContentItem m_movie;
    OpenSources m_openSources;
    bool m_loading = true;
    bool m_sourceLoading = false;
    QList<ContentItem> m_similar;
    QList<QJsonObject> m_cast;
    QList<QJsonObject> m_crew;
    int m_commentCount = 0;
    std::optional<QJsonObject> m_record;
    QStringList m_extraOrder;
};

} // namespace navro
