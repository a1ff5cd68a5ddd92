#include "app/community/feed_grid_view.h"

#include "app/community/community_style.h"
#include "app/community/feed_post_card.h"
#include "app/ui/loading_spinner.h"

namespace navro::community {

namespace cs = community::style;

namespace {

constexpr int spinnerSize = 28;
constexpr int spinnerSpace = 72;
// Until a card is built: a guess of the part every card shares.
constexpr int defaultChrome = 140;
constexpr int minimumBuildMargin = 400;

} // namespace

FeedGridView::FeedGridView(CardFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_spinner(new ui::LoadingSpinner(spinnerSize, cs::accent, 2.5, this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spinner->hide();
}

void FeedGridView::setPosts(const QList<CommunityPost> &posts)
{
    QList<qint64> order;
    QHash<qint64, CommunityPost> byId;
    for (const CommunityPost &post : posts) {
        if (byId.contains(post.id))
            continue; // a post repeated across pages is shown once
        order.append(post.id);
        byId.insert(post.id, post);
        const auto held = m_posts.constFind(post.id);
        if (held == m_posts.constEnd() || held->title != post.title
            || held->description != post.description || held->image != post.image)
            m_estimates.remove(post.id);
        if (FeedPostCard *existing = m_cards.value(post.id))
            existing->setPost(post);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!byId.contains(it.key())) {
            delete it.value();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_order = order;
    m_posts = byId;
    updateGeometry();
    place(width(), true);
    buildWindow();
}

void FeedGridView::setLoadingMore(bool loading)
{
    if (loading == m_loadingMore)
        return;
    m_loadingMore = loading;
    m_spinner->setVisible(loading);
    updateGeometry();
    place(width(), true);
}

void FeedGridView::setVisibleWindow(int top, int bottom)
{
    m_windowTop = top;
    m_windowBottom = qMax(top, bottom);
    buildWindow();
}

QList<FeedPostCard *> FeedGridView::cards() const
{
    QList<FeedPostCard *> result;
    for (qint64 id : m_order)
        if (FeedPostCard *card = m_cards.value(id))
            result.append(card);
    return result;
}

int FeedGridView::cardHeight(qint64 id, int half) const
{
    if (const FeedPostCard *card = m_cards.value(id))
        return card->heightForWidth(half);
    if (half != m_estimateWidth) {
        m_estimates.clear();
        m_estimateWidth = half;
    }
    const auto known = m_estimates.constFind(id);
    const int content = known != m_estimates.constEnd()
        ? *known
        : *m_estimates.insert(id, FeedPostCard::contentHeight(m_posts.value(id), half));
    return content + (m_chrome >= 0 ? m_chrome : defaultChrome);
}

void FeedGridView::measureChrome(int half) const
{
    // The part every card shares (header, gaps, action bar), measured on a built card.
    m_chrome = -1;
    for (const FeedPostCard *card : m_cards) {
        m_chrome
            = card->heightForWidth(half) - FeedPostCard::contentHeight(card->shownPost(), half);
        break;
    }
}

int FeedGridView::place(int width, bool apply) const
{
    const int half = qMax(1, (width - cs::gridGap) / 2);
    measureChrome(half);
    int y = 0;
    for (int i = 0; i < m_order.size(); i += 2) {
        const qint64 leftId = m_order[i];
        const qint64 rightId = i + 1 < m_order.size() ? m_order[i + 1] : -1;
        const int h = qMax(cardHeight(leftId, half), rightId >= 0 ? cardHeight(rightId, half) : 0);
        if (apply) {
            if (FeedPostCard *left = m_cards.value(leftId))
                left->setGeometry(0, y, half, h);
            if (FeedPostCard *right = rightId >= 0 ? m_cards.value(rightId) : nullptr)
                right->setGeometry(half + cs::gridGap, y, half, h);
        }
        y += h + cs::gridGap;
    }
    if (m_loadingMore) {
        if (apply)
            m_spinner->setGeometry((width - spinnerSize) / 2, y + (spinnerSpace - spinnerSize) / 2,
                spinnerSize, spinnerSize);
        y += spinnerSpace;
    }
    return qMax(0, y);
}

void FeedGridView::buildWindow()
{
    if (width() <= 0 || m_order.isEmpty())
        return;
    const int half = qMax(1, (width() - cs::gridGap) / 2);
    measureChrome(half);
    // A screen's height above and below what is on screen is built ahead.
    const int margin = qMax(minimumBuildMargin, m_windowBottom - m_windowTop);
    const int from = m_windowTop - margin;
    const int to = m_windowBottom + margin;
    bool built = false;
    int y = 0;
    for (int i = 0; i < m_order.size() && y <= to; i += 2) {
        const qint64 rightId = i + 1 < m_order.size() ? m_order[i + 1] : -1;
        const int h
            = qMax(cardHeight(m_order[i], half), rightId >= 0 ? cardHeight(rightId, half) : 0);
        if (y + h >= from) {
            for (const qint64 id : {m_order[i], rightId}) {
                if (id < 0 || m_cards.contains(id))
                    continue;
                FeedPostCard *card = m_factory(m_posts.value(id), this);
                m_cards.insert(id, card);
                card->show();
                built = true;
            }
        }
        y += h + cs::gridGap;
    }
    if (built) {
        updateGeometry();
        place(width(), true);
    }
}

int FeedGridView::heightForWidth(int width) const
{
    return place(width, false);
}

QSize FeedGridView::sizeHint() const
{
    return {800, heightForWidth(width() > 0 ? width() : 800)};
}

void FeedGridView::resizeEvent(QResizeEvent *)
{
    place(width(), true);
    buildWindow();
}

} // namespace navro::community
