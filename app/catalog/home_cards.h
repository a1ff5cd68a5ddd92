#pragma once

#include "app/core/records/community_post.h"
#include "app/core/records/follow_summary.h"
#include "app/core/records/manga.h"
#include "app/ui/spring_card.h"

#include <QWidget>
#include <functional>

namespace navro {

// The manga card of the home row: cover (else image), title, "TYPE - status" ("ongoing" when the
// status is absent), rating; 154 wide, decoded at 300 x 450.
class HomeMangaCard : public ui::SpringCard
{
    Q_OBJECT
public:
    HomeMangaCard(const Manga &manga, std::function<void()> onTap, QWidget *parent = nullptr);
    static QString subtitleFor(const Manga &manga);
};

// A suggested user: 132 wide; avatar (56), display name, "@username" and a compact follow button
// starting from the summary's state; the rest of the card is one tap target (hover fill white at
// 5 %, press white at 9 %, the panel radius).
class FollowSuggestionCard : public QWidget
{
    Q_OBJECT
public:
    FollowSuggestionCard(
        const FollowSummary &summary, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
};

// The card of one post in the Trending Discussions row belongs to the community, which the
// catalog cannot link: the composition root installs its maker. Until one is installed the row
// shows an empty box of the card's place.
using HomePostCardMaker
    = std::function<QWidget *(const CommunityPost &, std::function<void()> onTap, QWidget *parent)>;
void setHomePostCardMaker(HomePostCardMaker maker);
QWidget *makeHomePostCard(
    const CommunityPost &post, std::function<void()> onTap, QWidget *parent = nullptr);

} // namespace navro
