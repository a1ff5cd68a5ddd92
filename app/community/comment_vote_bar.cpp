/*
 * Shows two vote buttons and sends the viewer's vote to the service. A click starts vote as a
 * detached coroutine, which waits for the answer, copies counts and reaction into the members and
 * calls refresh to redraw both buttons. Nothing is counted ahead of the answer, so a failed vote
 * has nothing to undo. Owners learn of a new state through votesChanged, which is emitted after
 * the members and buttons are up to date.
 */
#include "app/community/comment_vote_bar.h"

#include "app/community/comment_api.h"
#include "app/community/discussion_style.h"
#include "app/core/common/detached.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"
#include "app/ui/icon_set.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace navro::community {

CommentVoteBar::CommentVoteBar(qint64 commentId, qint64 likes, qint64 dislikes,
    const std::optional<QString> &voted, CommentSectionController::ViewerSource viewer,
    QWidget *parent)
    : QWidget(parent)
    , m_commentId(commentId)
    , m_likes(likes)
    , m_dislikes(dislikes)
    , m_userVote(voted)
    , m_viewer(std::move(viewer))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const auto makeButton = [this, layout](const QString &name) {
        auto *button = new QToolButton(this);
        button->setObjectName(name);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(15, 15));
        // QString::arg fills the lowest numbered mark first, so the values are given in the order
        // %1, %2, %3 although %2 comes first in the text.
        button->setStyleSheet(QStringLiteral(
            "QToolButton { border: none; padding: 2px 6px; border-radius: %2px; font-size: %3px; }"
            "QToolButton:hover { background: %1; }")
                                  .arg(ui::style::css(ui::style::white(16)))
                                  .arg(ui::style::radiusControl)
                                  .arg(ui::style::textSmall));
        layout->addWidget(button);
        return button;
    };
    m_up = makeButton(QStringLiteral("upVote"));
    m_down = makeButton(QStringLiteral("downVote"));
    // The two words sent are not a matching pair: up is sent as "like" and down as "down". refresh
    // compares against the same words when it picks the active button.
    connect(m_up, &QToolButton::clicked, this, [this] { detached(vote(QStringLiteral("like"))); });
    connect(
        m_down, &QToolButton::clicked, this, [this] { detached(vote(QStringLiteral("down"))); });
    refresh();
}

bool CommentVoteBar::isUpVote(const std::optional<QString> &vote)
{
    // An empty optional equals no string, so a viewer without a vote gets false here and neither
    // button is lit.
    return vote == QStringLiteral("like") || vote == QStringLiteral("up");
}

void CommentVoteBar::refresh()
{
    const bool up = isUpVote(m_userVote);
    const bool down = m_userVote == QStringLiteral("down");
    const auto look = [](QToolButton *button, QString icon, bool active, qint64 count) {
        const QColor colour = active ? discussion::accent : discussion::whiteF(0.6);
        // The active button drops the folder part of the icon name: "outlined/thumb_up" becomes
        // "thumb_up". The pixmap is made for the button's own pixel ratio, so it has to be made
        // again in each refresh.
        button->setIcon(ui::IconSet::pixmap(active ? icon.section(QLatin1Char('/'), -1) : icon, 15,
            colour, button->devicePixelRatioF()));
        button->setText(QString::number(count));
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, colour);
        button->setPalette(palette);
    };
    look(m_up, QStringLiteral("outlined/thumb_up"), up, m_likes);
    look(m_down, QStringLiteral("outlined/thumb_down"), down, m_dislikes);
}

// The reaction is taken by value because the coroutine outlives the click handler's temporary
// string.
QCoro::Task<void> CommentVoteBar::vote(QString reaction)
{
    if (m_isVoting || m_commentId < 1)
        co_return;
    // Asked at each vote, so signing in or out after the bar was made takes effect. Without a
    // viewer source the token is empty and the vote ends in the sign-in toast.
    const QString token = m_viewer ? m_viewer().token : QString();
    if (token.isEmpty()) {
        ui::showWarningToast(this, QStringLiteral("Please sign in to vote"));
        co_return;
    }
    // Set before the await, so a second click during the request returns at the top. Both outcomes
    // below clear it again while the bar lives; otherwise the bar would ignore clicks from then
    // on.
    m_isVoting = true;
    refresh();
    QPointer<CommentVoteBar> self(this);
    try {
        const QJsonObject answer = co_await CommentApi::voteComment(m_commentId, reaction, token);
        if (!self)
            co_return;
        const QJsonValue likes = answer.value(QLatin1String("like_count"));
        const QJsonValue dislikes = answer.value(QLatin1String("dislike_count"));
        // Counts are whole numbers when present; anything else leaves them as they were.
        if (isJsonInteger(likes))
            m_likes = likes.toInteger();
        if (isJsonInteger(dislikes))
            m_dislikes = dislikes.toInteger();
        const QJsonValue mine = answer.value(QLatin1String("user_reaction"));
        // A null or missing reaction means no vote. If the viewer had "like" and the answer
        // carries null, the up button goes dark.
        m_userVote = mine.isString() ? std::optional<QString>(mine.toString()) : std::nullopt;
        // Cleared before the signal, so a slot that asks isVoting gets false and may start another
        // vote.
        m_isVoting = false;
        refresh();
        emit votesChanged(m_likes, m_dislikes, m_userVote);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Counts and vote still hold their values from before the click, so the redraw shows the
        // old state beside the error toast.
        m_isVoting = false;
        refresh();
        ui::showErrorToast(this, QStringLiteral("Failed to vote: ") + errorText(e));
    }
}

} // namespace navro::community
