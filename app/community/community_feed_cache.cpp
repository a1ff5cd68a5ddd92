/*
 * Keeps feed posts in parallel hash maps that share one derived key, so a store or clear has to
 * touch them together. Readers get copies of the lists, while edits, reactions and follow changes
 * are written into the held copies of a post under whichever key they sit. store() and clear()
 * also draw a new number from a shared counter, which lets a caller with a request under way
 * notice that its entry was replaced. The viewer is set before reading, since a change of viewer
 * empties the post maps.
 */
#include "app/community/community_feed_cache.h"

namespace navro::community {

CommunityFeedCache &CommunityFeedCache::instance()
{
    static CommunityFeedCache cache;
    return cache;
}

void CommunityFeedCache::store(const QString &key, const QList<CommunityPost> &posts, bool hasMore)
{
    const QString k = cacheKey(key);
    m_posts.insert(k, posts);
    m_fetched.insert(k, now());
    m_page.insert(k, 1);
    m_hasMore.insert(k, hasMore);
    m_generation.insert(k, ++m_nextGeneration);
}

quint64 CommunityFeedCache::generation(const QString &key) const
{
    // 0 stands for a key that was never stored or cleared; the counter is incremented before use,
    // so real generations start at 1.
    return m_generation.value(cacheKey(key), 0);
}

std::optional<QList<CommunityPost>> CommunityFeedCache::read(const QString &key) const
{
    if (isStale(key))
        return std::nullopt;
    return readAny(key);
}

std::optional<QList<CommunityPost>> CommunityFeedCache::readAny(const QString &key) const
{
    const auto it = m_posts.constFind(cacheKey(key));
    if (it == m_posts.constEnd())
        return std::nullopt;
    return *it;
}

bool CommunityFeedCache::isStale(const QString &key) const
{
    const auto it = m_fetched.constFind(cacheKey(key));
    if (it == m_fetched.constEnd())
        return true;
    // Ages count in whole seconds: 899 is still fresh, 900 is stale.
    return it->secsTo(now()) >= freshSeconds;
}

int CommunityFeedCache::page(const QString &key) const
{
    return m_page.value(cacheKey(key), 1);
}

bool CommunityFeedCache::hasMore(const QString &key) const
{
    return m_hasMore.value(cacheKey(key), true);
}

void CommunityFeedCache::clear(const QString &key)
{
    const QString k = cacheKey(key);
    m_posts.remove(k);
    m_fetched.remove(k);
    m_page.remove(k);
    m_hasMore.remove(k);
    // The number moves on instead of being removed, so a further page requested before the clear
    // no longer matches when its answer arrives.
    m_generation.insert(k, ++m_nextGeneration);
}

void CommunityFeedCache::append(
    const QString &key, const QList<CommunityPost> &posts, int page, bool hasMore)
{
    const QString k = cacheKey(key);
    auto it = m_posts.find(k);
    // A late page does not bring a cleared key back; the list would then lack its first page.
    if (it == m_posts.end())
        return;
    it->append(posts);
    m_fetched.insert(k, now());
    m_page.insert(k, page);
    m_hasMore.insert(k, hasMore);
}

void CommunityFeedCache::removePost(qint64 postId)
{
    for (auto it = m_posts.begin(); it != m_posts.end(); ++it)
        it->removeIf([postId](const CommunityPost &p) { return p.id == postId; });
    emit changed();
}

void CommunityFeedCache::replacePost(const CommunityPost &post)
{
    for (auto it = m_posts.begin(); it != m_posts.end(); ++it)
        for (CommunityPost &held : *it)
            if (held.id == post.id)
                held = post;
    emit changed();
}

void CommunityFeedCache::updateReaction(
    qint64 postId, qint64 likes, qint64 dislikes, const std::optional<QString> &reaction)
{
    // Emits no signal: the held copies change silently and show at the next read.
    for (auto it = m_posts.begin(); it != m_posts.end(); ++it)
        for (CommunityPost &held : *it)
            if (held.id == postId) {
                held.likeCount = likes;
                held.dislikeCount = dislikes;
                held.userReaction = reaction;
            }
}

void CommunityFeedCache::updateCounts(const CommunityPost &post)
{
    for (auto it = m_posts.begin(); it != m_posts.end(); ++it)
        for (CommunityPost &held : *it)
            if (held.id == post.id) {
                held.likeCount = post.likeCount;
                held.dislikeCount = post.dislikeCount;
                held.userReaction = post.userReaction;
                held.reply = post.reply;
            }
    emit postCountsChanged(post);
}

void CommunityFeedCache::updateFollow(qint64 authorId, bool following,
    std::optional<qint64> followers, std::optional<qint64> followingCount)
{
    for (auto it = m_posts.begin(); it != m_posts.end(); ++it)
        for (CommunityPost &held : *it)
            if (held.userId == authorId)
                held = held.copyWith(following, followers, followingCount);
    emit authorFollowChanged(authorId, following, followers, followingCount);
}

void CommunityFeedCache::clearAll()
{
    m_posts.clear();
    m_fetched.clear();
    m_page.clear();
    m_hasMore.clear();
    // Known keys stay and get new numbers, so a page requested before the clear cannot match its
    // old generation.
    for (auto it = m_generation.begin(); it != m_generation.end(); ++it)
        it.value() = ++m_nextGeneration;
    emit changed();
}

void CommunityFeedCache::setViewer(const QString &viewer)
{
    if (viewer == m_viewer)
        return;
    // Set before clearAll(), so a listener of changed() that calls back with the same viewer
    // returns at once.
    m_viewer = viewer;
    clearAll();
}

void CommunityFeedCache::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

} // namespace navro::community
