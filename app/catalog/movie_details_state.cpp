/*
 * Loads and holds the data of one movie page and runs its play flow. start launches three
 * independent loads: credits with the newest movies, the full record, and the comment count.
 * Results are stored before the signals go out, so a listener can read them right away. A
 * coroutine that writes to the object after a wait first checks a guarded pointer, since the page
 * may have been closed meanwhile.
 */
#include "app/catalog/movie_details_state.h"

#include "app/catalog/content_api.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/view_reporter.h"
#include "app/core/auth/auth_session.h"

#include <QPointer>

namespace navro {

MovieDetailsState::MovieDetailsState(
    ContentApi &api, AuthSession *session, ContentItem movie, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_api(api)
    , m_session(session)
    , m_movie(std::move(movie))
{ }

void MovieDetailsState::start()
{
    // The tasks are not awaited, so a slow or failed load does not hold up the others.
    loadCreditsAndSimilar();
    loadMovieRecord();
    loadCommentCount();
}

QCoro::Task<void> MovieDetailsState::loadCreditsAndSimilar()
{
    QPointer<MovieDetailsState> self(this);
    const qint64 id = m_movie.id;
    // Both requests are in flight together; each list stands on its own answer.
    auto creditsTask = m_api.fetchMovieCredits(id);
    auto newestTask = m_api.listMovies(12, 1);
    QList<QJsonObject> credits;
    bool creditsOk = true;
    try {
        credits = co_await std::move(creditsTask);
    } catch (...) {
        // Noted in a flag instead of returning, so the second answer is still awaited and loading
        // still ends.
        creditsOk = false;
    }
    TitleListPage newest;
    bool newestOk = true;
    try {
        newest = co_await std::move(newestTask);
    } catch (...) {
        newestOk = false;
    }
    // One check after both waits is enough: between them the code touches locals only.
    if (!self)
        co_return;
    if (creditsOk) {
        for (const QJsonObject &credit : credits)
            (TitleDetailsRules::isCrew(credit) ? m_crew : m_cast).append(credit);
    }
    if (newestOk)
        m_similar = TitleDetailsRules::withoutTitle(newest.items, id, 12);
    // Cleared even when both requests failed, so the page leaves its spinner and shows empty
    // lists. It comes after the lists are filled because the page builds from them on this signal.
    m_loading = false;
    emit loadingChanged();
    emit changed();
}

QCoro::Task<void> MovieDetailsState::loadMovieRecord()
{
    QPointer<MovieDetailsState> self(this);
    try {
        TitleRecord record = co_await m_api.fetchMovieRecord(m_movie.id);
        if (!self)
            co_return;
        m_record = std::move(record.fields);
        m_extraOrder = std::move(record.extraOrder);
        emit changed();
    } catch (...) {
        // The details sheet goes without the record's rows.
    }
}

QCoro::Task<void> MovieDetailsState::loadCommentCount()
{
    QPointer<MovieDetailsState> self(this);
    try {
        const QJsonObject answer = co_await m_api.listComments(1, m_movie.id, 1);
        if (!self)
            co_return;
        m_commentCount = TitleDetailsRules::commentCount(answer);
        emit commentCountChanged();
        emit changed();
    } catch (...) {
        // No badge.
    }
}

bool MovieDetailsState::signedIn() const
{
    // A null session counts as signed out.
    return m_session && m_session->isAuthenticated();
}

void MovieDetailsState::play()
{
    // Reported before the sources flow begins, so the view does not depend on its outcome.
    ViewReporter::reportMovieView(m_session, m_api, m_movie.id);
    runPlay();
}

QCoro::Task<void> MovieDetailsState::runPlay()
{
    QPointer<MovieDetailsState> self(this);
    setSourceLoading(true);
    if (m_openSources) {
        // The veil comes down as soon as the sources are in: the picker opens over the page,
        // not over a dimmed, spinning one.
        std::function<void()> arrived = [self] {
            if (self)
                self->setSourceLoading(false);
        };
        try {
            auto flow = m_openSources(m_movie, std::move(arrived));
            co_await std::move(flow);
        } catch (...) {
            // The sources flow shows its own toasts.
        }
    }
    // Covers a flow that failed or never called arrived, and the case of no opener. After arrived
    // has run, the check in setSourceLoading makes this a no-op.
    if (self)
        setSourceLoading(false);
}

void MovieDetailsState::setSourceLoading(bool on)
{
    // Signals go out on a real change only, so lowering the flag twice is harmless.
    if (m_sourceLoading == on)
        return;
    m_sourceLoading = on;
    emit sourceLoadingChanged();
    emit changed();
}

QString MovieDetailsState::subtitle() const
{
    return TitleDetailsRules::subtitle(QStringLiteral("Movie"), m_movie.releaseDate);
}

QString MovieDetailsState::link() const
{
    return TitleDetailsRules::contentPageUrl(m_movie.id);
}

QString MovieDetailsState::shareText() const
{
    return TitleDetailsRules::shareText(m_movie.title, m_movie.overview, link());
}

} // namespace navro
