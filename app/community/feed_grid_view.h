#pragma once

#include "app/core/records/community_post.h"

#include <QHash>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace navro::ui {
class LoadingSpinner;
}

namespace navro::community {

class FeedPostCard;

// The feed's two-column grid: rows of two equal halves 20 apart (the right half empty after an
// odd last post), rows 20 apart, and a centred progress indicator under the last row while a
// further page loads.
//
// Only the rows near the view have cards: those in view and a screen's height around them (the
// holder tells the grid which part is on screen). A card further than two screens away is dropped
// and made again when its row comes back, so a long feed costs what a screen of it costs. Every
// row has the height its cards will have, from the post's title, excerpt and picture plus the
// part every card shares (measured on the first card built), so nothing moves as cards come and
// go; the row offsets are kept and worked out again only when the posts or the width change.
//
// What a dropped card showed is not lost: the grid keeps the latest state of each post (the
// card's own reaction and follow state when it goes, the feed cache's counts and follows while it
// is away) and a card made again shows it. A card with work under way (a reaction or deletion
// being sent) or holding the keyboard focus stays until it is done. Tab goes through the built
// cards in the order they are shown.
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
    // The ids of the posts shown, in order, and the cards built now (in the same order).
    QList<qint64> postIds() const { return m_order; }
    QList<FeedPostCard *> cards() const;
    // Cards near the view still to be made or shown (while the event loop is idle).
    qsizetype pendingCards() const { return m_pending.size(); }
    FeedPostCard *card(qint64 postId) const { return m_cards.value(postId); }
    // The post as a card made for it now would show it.
    CommunityPost post(qint64 postId) const { return m_posts.value(postId); }
    // Where the post's card stands (or will stand) in the grid; empty for a post not shown.
    QRect cardRect(qint64 postId) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Row offsets at one card width: tops[r] is the top of row r, tops[rows] the height of the
    // rows with their gaps. Rows from the first down to just past the view have their cards'
    // heights (worked out from the texts as the cards will lay them out); rows further down have a
    // quick guess until the view comes near, so a long feed shows at once, and rows above what is
    // on screen never change height (nothing on screen moves).
    struct Rows
    {
        int half = -1;
        int chrome = -1;
        bool valid = false;
        int exactRows = 0;
        std::vector<int> steps; // each row's height with the gap under it
        std::vector<int> tops;
        QHash<qint64, int> content; // the cards' heights of text and picture
        QHash<qint64, int> guessed;
    };

    static int halfOf(int width);
    Rows &rowsAt(int half) const;
    int contentOf(Rows &rows, qint64 id, bool *exact) const;
    int rowStep(Rows &rows, int row, bool *exact) const;
    // Makes rows down to `lastRow` exact; false when they were.
    bool makeExact(Rows &rows, int lastRow) const;
    int totalHeight(const Rows &rows) const;
    void invalidateRows();
    void forgetContent(qint64 id);
    void placeCards();
    void placeCard(FeedPostCard *card, qint64 id, const Rows &rows);
    void updateWindow();
    // Makes the card of a post and places it; false when it was the first card, whose measure
    // changed every row (the window was then worked out again).
    // Deletes the cards made ahead whose post `keep` does not want.
    void dropStagedUnless(const std::function<bool(qint64)> &keep);
    bool makeCard(qint64 id, int half);
    void makePending();
    bool isPinned(const FeedPostCard *card) const;
    void dropCard(qint64 id);
    void orderTabChain();
    void takeCounts(const CommunityPost &post);
    void takeFollow(qint64 authorId, bool following, std::optional<qint64> followers,
        std::optional<qint64> followingCount);

    CardFactory m_factory;
    QList<qint64> m_order;
    QHash<qint64, int> m_index;
    QHash<qint64, CommunityPost> m_posts;
    QHash<qint64, FeedPostCard *> m_cards;
    // Cards made ahead while the event loop was idle, not shown yet (a card is made in one idle
    // turn and shown in the next, so no turn does a whole card's work).
    QHash<qint64, FeedPostCard *> m_staged;
    // The rows at the last two widths asked for (the layout may ask for a width with and one
    // without the scroll bar); the first is the most recent.
    mutable Rows m_rows[2];
    // The part every card shares (header, gaps, action bar), measured on a built card.
    int m_chrome = -1;
    int m_windowTop = 0;
    int m_windowBottom = 1200;
    QList<qint64> m_pending;
    QTimer m_buildTimer;
    ui::LoadingSpinner *m_spinner;
    QWidget *m_tabAnchor;
    bool m_loadingMore = false;
};

} // namespace navro::community
