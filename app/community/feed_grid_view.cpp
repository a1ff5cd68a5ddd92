#include "app/community/feed_grid_view.h"

#include "app/community/community_style.h"
#include "app/community/feed_post_card.h"
#include "app/ui/loading_spinner.h"

#include <QSet>

namespace navro::community {

namespace cs = community::style;

namespace {

constexpr int spinnerSize = 28;
constexpr int spinnerSpace = 72;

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
    QSet<qint64> seen;
    for (const CommunityPost &post : posts) {
        if (seen.contains(post.id))
            continue; // a post repeated across pages is shown once
        seen.insert(post.id);
        order.append(post.id);
        if (FeedPostCard *existing = m_cards.value(post.id)) {
            existing->setPost(post);
        } else {
            FeedPostCard *card = m_factory(post, this);
            m_cards.insert(post.id, card);
            card->show();
        }
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!seen.contains(it.key())) {
            delete it.value();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    m_order = order;
    updateGeometry();
    place(width(), true);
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

QList<FeedPostCard *> FeedGridView::cards() const
{
    QList<FeedPostCard *> result;
    for (qint64 id : m_order)
        result.append(m_cards.value(id));
    return result;
}

int FeedGridView::place(int width, bool apply) const
{
    const int half = qMax(1, (width - cs::gridGap) / 2);
    int y = 0;
    for (int i = 0; i < m_order.size(); i += 2) {
        FeedPostCard *left = m_cards.value(m_order[i]);
        FeedPostCard *right = i + 1 < m_order.size() ? m_cards.value(m_order[i + 1]) : nullptr;
        const int h = qMax(left->heightForWidth(half), right ? right->heightForWidth(half) : 0);
        if (apply) {
            left->setGeometry(0, y, half, h);
            if (right)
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
}

} // namespace navro::community
