#pragma once

#include "app/core/records/community_post.h"

#include <QWidget>
#include <functional>

namespace navro {
class AuthSession;
}

namespace navro::community {

class HoverFade;

// The compact card of one post in the home page's Trending Discussions row: author line (avatar,
// name, "@username", compact follow control unless the author is the viewer, age), the title on
// one line, a two-line excerpt and the like and comment counts as plain numbers. A tap anywhere
// runs the action and nothing else.
class HomePostCard : public QWidget
{
    Q_OBJECT
public:
    HomePostCard(const CommunityPost &post, AuthSession *session, std::function<void()> onTap,
        QWidget *parent = nullptr);

    const CommunityPost &post() const { return m_post; }
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuildFollow();

    CommunityPost m_post;
    AuthSession *m_session;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    HoverFade *m_hover;
    QWidget *m_followSlot = nullptr;
    QWidget *m_follow = nullptr;
    qint64 m_viewerId = -2;
};

} // namespace navro::community
