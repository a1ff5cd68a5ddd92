/*
 * Pages a follower or following list into memory and keeps it in step with follow changes. load()
 * fills the rows, the figures and the page size; loadMore() continues from m_covered, the number
 * of served rows the list stands on, and appends only ids not yet held. unfollow() and
 * onFollowChanged() take rows out through removeRows(), which moves m_covered back as well. After
 * changed() a view reads the getters again.
 */
#include "app/social/follow_list_state.h"

#include "app/core/auth/auth_session.h"
#include "app/social/follow_controller.h"
#include "app/social/social_api.h"

#include <QSet>

namespace navro {

FollowListState::FollowListState(
    qint64 userId, QString title, bool showFollowers, AuthSession *session, QObject *parent)
    : QObject(parent)
    , m_userId(userId)
    , m_title(std::move(title))
    , m_showFollowers(showFollowers)
    , m_session(session)
{
    connect(&FollowController::instance(), &FollowController::followChanged, this,
        &FollowListState::onFollowChanged, Qt::QueuedConnection);
}

std::optional<qint64> FollowListState::viewerId() const
{
    if (!m_session || !m_session->isAuthenticated() || !m_session->state().user)
        return std::nullopt;
    return m_session->state().user->id;
}

bool FollowListState::isViewersOwnFollowingList() const
{
    // Signed out, viewerId() is empty, and an empty optional never equals an id, so the answer is
    // false.
    return !m_showFollowers && viewerId() == m_userId;
}

void FollowListState::updateHasMore(qsizetype pageRows)
{
    // An empty page ends paging even if the total promises more, which prevents endless requests.
    // With a total of 45, 30 rows held gives true and 45 gives false.
    m_hasMore = pageRows > 0 && total() > 0 && m_items.size() < total();
}

QCoro::Task<void> FollowListState::load()
{
    QPointer<FollowListState> self(this);
    m_loading = true;
    m_error.reset();
    emit changed();
    const SocialApi api(m_session.data());
    std::optional<FollowPage> page;
    try {
        if (m_showFollowers)
            page = co_await api.getFollowers(m_userId, 1);
        else
            page = co_await api.getFollowing(m_userId, 1);
    } catch (const std::exception &) { }
    // The object may have been destroyed while the request was suspended, so no member is touched
    // before this check.
    if (!self)
        co_return;
    m_loading = false;
    if (!page) {
        m_error = QStringLiteral("Could not load ") + m_title.toLower() + QLatin1Char('.');
        emit changed();
        co_return;
    }
    m_items = page->users;
    m_counts = page->counts;
    FollowController::instance().rememberCounts(m_userId, m_counts);
    // A limit of 0 keeps the size in use, so the divisor in loadMore() stays above zero; the cap
    // makes the cast to int fit.
    if (page->limit > 0)
        m_pageSize = int(qMin<qint64>(page->limit, 1000));
    m_covered = int(page->users.size());
    updateHasMore(page->users.size());
    emit changed();
}

QCoro::Task<void> FollowListState::loadMore()
{
    if (m_loadingMore || !m_hasMore || m_items.isEmpty())
        co_return;
    QPointer<FollowListState> self(this);
    m_loadingMore = true;
    emit changed();
    // With 30 rows covered and a page size of 30 this asks for page 2. After one removal m_covered
    // is 29, so page 1 is asked for again: it can now hold a row that moved up, and the held set
    // skips the rest.
    const int pageNumber = m_covered / m_pageSize + 1;
    const SocialApi api(m_session.data());
    std::optional<FollowPage> page;
    try {
        if (m_showFollowers)
            page = co_await api.getFollowers(m_userId, pageNumber);
        else
            page = co_await api.getFollowing(m_userId, pageNumber);
    } catch (const std::exception &) { }
    if (!self)
        co_return;
    m_loadingMore = false;
    if (page) {
        QSet<qint64> held;
        for (const FollowSummary &row : std::as_const(m_items))
            held.insert(row.id);
        for (const FollowSummary &row : std::as_const(page->users)) {
            if (!held.contains(row.id)) {
                held.insert(row.id);
                m_items.append(row);
            }
        }
        if (page->limit > 0)
            m_pageSize = int(qMin<qint64>(page->limit, 1000));
        m_covered = qMax(m_covered, (pageNumber - 1) * m_pageSize + int(page->users.size()));
        updateHasMore(page->users.size());
    }
    emit changed();
}

void FollowListState::removeRows(qint64 id)
{
    const qsizetype before = m_items.size();
    m_items.removeIf([id](const FollowSummary &row) { return row.id == id; });
    // Subtracts only the rows that really left, so a second call for the same id changes nothing.
    m_covered = qMax(0, m_covered - int(before - m_items.size()));
}

// The row is taken by value, since its id and name are still needed after the suspension, when
// m_items may have changed.
QCoro::Task<QString> FollowListState::unfollow(FollowSummary row)
{
    if (!isViewersOwnFollowingList())
        co_return QString();
    QPointer<FollowListState> self(this);
    const SocialApi api(m_session.data());
    FollowController &controller = FollowController::instance();
    controller.setSession(m_session.data());
    std::optional<FollowResult> result;
    try {
        result = co_await controller.unfollow(row.id, api);
    } catch (const std::exception &) { }
    if (!result)
        co_return QStringLiteral("Could not unfollow");
    if (self) {
        removeRows(row.id);
        m_counts.following = result->hasViewerCounts
            ? qMax<qint64>(0, result->viewerCounts.following)
            : qMax<qint64>(0, m_counts.following - 1);
        emit changed();
    }
    co_return QStringLiteral("Unfollowed ") + row.username;
}

void FollowListState::onFollowChanged(const navro::FollowChange &change)
{
    bool touched = false;
    // The listed person's figures, when the service gave them.
    if (change.userId == m_userId && change.counts) {
        m_counts = *change.counts;
        touched = true;
    }
    // The viewer's own following list follows the viewer's confirmed changes.
    if (isViewersOwnFollowingList() && change.viewerCounts) {
        m_counts.following = qMax<qint64>(0, change.viewerCounts->following);
        // Only an unfollow alters the rows here; a new follow updates the figure and gets its row
        // when a later page brings it.
        if (!change.following)
            removeRows(change.userId);
        touched = true;
    }
    if (touched)
        emit changed();
}

} // namespace navro
