#pragma once

#include "app/core/records/community_post.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

namespace navro::ui {
class LoadingSpinner;
}

namespace navro::community {

class FeedPostCard;

// The feed's two-column grid: rows of two equal halves 20 apart (the right half empty after an
// odd last post), rows 20 apart, and a centred progress indicator under the last row while a
// further page loads.
//
// Cards are built only for the rows in view and a screen's height around them (the holder tells
// the grid which part is on screen); a row not built yet takes the height its card will have,
// from the post's title, excerpt and picture plus the part every card shares, measured on the
// first card built. Once built, a card is kept by post id across updates and scrolling, so its
// own state (reaction counts, follow state) survives new pages and scrolling back.
class FeedGridView : public QWidget
{
    Q_OBJECT
public:
    using CardFactory = std::function<FeedPostCard *(const CommunityPost &, QWidget *parent)>;

    explicit FeedGridView(CardFactory factory, QWidget *parent = nullptr);

    void setPosts(const QList<CommunityPost> &posts);
    void setLoadingMore(bool loading);
    // The part of the grid on screen, in the grid's coordinates.
    void setVisibleWindow(int top, int bottom);
    // The ids of the posts shown, in order, and the cards built so far (in the same order).
    QList<qint64> postIds() const { return m_order; }
    QList<FeedPostCard *> cards() const;
    FeedPostCard *card(qint64 postId) const { return m_cards.value(postId); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;
    int cardHeight(qint64 id, int half) const;
    void measureChrome(int half) const;
    void buildWindow();

    CardFactory m_factory;
    QList<qint64> m_order;
    QHash<qint64, CommunityPost> m_posts;
    QHash<qint64, FeedPostCard *> m_cards;
    // Heights of the cards not built yet at m_estimateWidth, and the shared part of every card.
    mutable QHash<qint64, int> m_estimates;
    mutable int m_estimateWidth = -1;
    mutable int m_chrome = -1;
    int m_windowTop = 0;
    int m_windowBottom = 1200;
    ui::LoadingSpinner *m_spinner;
    bool m_loadingMore = false;
};

} // namespace navro::community
