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
// further page loads. Cards are kept by post id across updates, so a card's own state survives
// new pages and scrolling.
class FeedGridView : public QWidget
{
    Q_OBJECT
public:
    using CardFactory = std::function<FeedPostCard *(const CommunityPost &, QWidget *parent)>;

    explicit FeedGridView(CardFactory factory, QWidget *parent = nullptr);

    void setPosts(const QList<CommunityPost> &posts);
    void setLoadingMore(bool loading);
    QList<FeedPostCard *> cards() const;
    FeedPostCard *card(qint64 postId) const { return m_cards.value(postId); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;

    CardFactory m_factory;
    QList<qint64> m_order;
    QHash<qint64, FeedPostCard *> m_cards;
    ui::LoadingSpinner *m_spinner;
    bool m_loadingMore = false;
};

} // namespace navro::community
