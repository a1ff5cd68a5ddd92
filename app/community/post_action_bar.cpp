/*
 * Shows like, comments, share and dislike for one post and passes the taps on. Reactions go
 * through the ReactionController: a tap calls toggle(), and the outcome comes back as signals that
 * update the buttons, tell the owner or raise a toast. The other two controls work from m_inputs
 * directly. setInputs() replaces what the bar works with, while takeCounts() brings newer counts
 * for the same post. The width decides whether the share button keeps its word.
 */
#include "app/community/post_action_bar.h"

#include "app/community/community_context.h"
#include "app/community/community_style.h"
#include "app/community/post_share.h"
#include "app/community/reaction_button.h"
#include "app/community/reaction_controller.h"
#include "app/core/common/compact_count.h"
#include "app/core/common/detached.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace navro::community {

namespace cs = community::style;

namespace {

// The thin rule between two controls: 1 x 16, 4 px each side, white at 4 %.
QWidget *separator(QWidget *parent)
{
    auto *rule = new QWidget(parent);
    // 4 + 1 + 4 wide: the widget only reserves the space, and the bar's paintEvent() draws the
    // line in its middle.
    rule->setFixedSize(9, 16);
    rule->setAttribute(Qt::WA_StyledBackground, false);
    // resizeEvent() and paintEvent() find the rules by this name, so it has to be the same in all
    // three places.
    rule->setObjectName(QStringLiteral("postActionSeparator"));
    rule->installEventFilter(parent);
    return rule;
}

} // namespace

PostActionBar::PostActionBar(CommunityContext &context, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_inputs(std::move(inputs))
{
    m_controller = new ReactionController(context.api, context.session, m_inputs.postId,
        m_inputs.reaction, true, QStringLiteral("Please sign in to like or dislike posts"), this);
    // The task is not awaited here; the connections below handle what comes of it.
    m_like = new ReactionButton(
        ReactionButton::Look::plain, QStringLiteral("outlined/thumb_up"), 15, 12, cs::accent,
        [this] { detached(m_controller->toggle(QStringLiteral("like"))); }, this);
    m_comments = new ReactionButton(
        ReactionButton::Look::plain, QStringLiteral("chat_bubble_outline"), 15, 12, cs::accent,
        [this] {
            // Read at the time of the tap, so a callback replaced by setInputs() takes effect
            // without making the button again.
            if (m_inputs.onCommentsTap)
                m_inputs.onCommentsTap();
        },
        this);
    m_share = new ReactionButton(
        ReactionButton::Look::plain, QStringLiteral("share"), 15, 12, cs::accent,
        [this] { share(); }, this);
    m_share->setLabel(QStringLiteral("Share"));
    m_dislike = new ReactionButton(
        ReactionButton::Look::plain, QStringLiteral("outlined/thumb_down"), 15, 12, cs::dangerRed,
        [this] { detached(m_controller->toggle(QStringLiteral("down"))); }, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(0);
    row->addWidget(m_like);
    // Equal stretches on both sides of every rule share out the spare width evenly between the
    // controls.
    row->addStretch(1);
    row->addWidget(separator(this));
    row->addStretch(1);
    row->addWidget(m_comments);
    row->addStretch(1);
    row->addWidget(separator(this));
    row->addStretch(1);
    row->addWidget(m_share);
    row->addStretch(1);
    row->addWidget(separator(this));
    row->addStretch(1);
    row->addWidget(m_dislike);

    connect(
        m_controller, &ReactionController::stateChanged, this, [this](const ReactionState &state) {
            // The buttons are updated first, so the owner's callback finds the bar already showing
            // the new state.
            show(state);
            if (m_inputs.onReactionChanged)
                m_inputs.onReactionChanged(state);
        });
    // Both buttons are blocked while a reaction is being sent, so a like and a dislike cannot
    // overlap.
    connect(m_controller, &ReactionController::busyChanged, this, [this](bool busy) {
        m_like->setTapEnabled(!busy);
        m_dislike->setTapEnabled(!busy);
    });
    connect(m_controller, &ReactionController::signInRequired, this, [this](const QString &text) {
        ui::ToastService::enqueue(this, text, ui::NotificationType::warning);
    });
    connect(m_controller, &ReactionController::failed, this, [this](const QString &text) {
        ui::ToastService::enqueue(this, text, ui::NotificationType::error);
    });
    m_comments->setLabel(formatCompactCount(m_inputs.commentCount));
    // Without a callback the count is still shown but does not react to taps.
    m_comments->setTapEnabled(bool(m_inputs.onCommentsTap));
    show(m_inputs.reaction);
}

void PostActionBar::setInputs(Inputs inputs)
{
    // Has to be compared before the move below overwrites the old post id.
    const bool samePost = inputs.postId == m_inputs.postId;
    m_inputs = std::move(inputs);
    m_comments->setLabel(formatCompactCount(m_inputs.commentCount));
    m_comments->setTapEnabled(bool(m_inputs.onCommentsTap));
    // For the same post the controller and the reaction buttons are left alone, so the viewer's
    // reaction and a request under way survive a refresh of the texts. For another post the
    // buttons are enabled again, as a request for the previous one may have blocked them.
    if (!samePost) {
        m_controller->reset(m_inputs.postId, m_inputs.reaction);
        m_like->setTapEnabled(true);
        m_dislike->setTapEnabled(true);
    }
}

void PostActionBar::show(const ReactionState &state)
{
    // The names match those given to toggle(). Any other value leaves both buttons inactive, and
    // at most one can be active.
    const bool liked = state.reaction == QLatin1String("like");
    const bool disliked = state.reaction == QLatin1String("down");
    m_like->setIcon(liked ? QStringLiteral("thumb_up") : QStringLiteral("outlined/thumb_up"));
    m_like->setActive(liked);
    m_like->setLabel(formatCompactCount(state.likes));
    m_dislike->setIcon(
        disliked ? QStringLiteral("thumb_down") : QStringLiteral("outlined/thumb_down"));
    m_dislike->setActive(disliked);
    m_dislike->setLabel(formatCompactCount(state.dislikes));
}

QString PostActionBar::shareText(const QString &title, const QString &description)
{
    // Without a description the title goes alone, with no trailing blank line; "A" and "B" give
    // "A", an empty line and "B".
    if (description.isEmpty())
        return title;
    return title + QStringLiteral("\n\n") + description;
}

void PostActionBar::share()
{
    PostShare::share(this, shareText(m_inputs.title, m_inputs.description),
        QStringLiteral("Post copied to clipboard"));
}

void PostActionBar::takeCounts(const ReactionState &reaction, qint64 commentCount)
{
    // The comment count does not depend on the reaction, so it is taken even when the rest is
    // refused below.
    m_inputs.commentCount = commentCount;
    m_comments->setLabel(formatCompactCount(commentCount));
    // A reaction of this bar still on its way decides for itself.
    if (m_controller->isBusy())
        return;
    m_inputs.reaction = reaction;
    // The controller gets the new state as well, so that the next toggle starts from the counts on
    // display.
    m_controller->reset(m_inputs.postId, reaction);
    show(reaction);
}

void PostActionBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A narrow card (the smallest window) keeps the share icon and drops its word, so that no
    // count is cut off.
    const QMargins margins = layout()->contentsMargins();
    int needed = margins.left() + margins.right();
    for (QWidget *control : {m_like, m_comments, m_dislike})
        needed += control->sizeHint().width();
    for (const QWidget *rule : findChildren<QWidget *>(QStringLiteral("postActionSeparator")))
        needed += rule->width();
    const QString word = QStringLiteral("Share");
    // The size hint includes the word only while it is shown. When it is hidden, its width and
    // spacing are added, so the result is meant to be the same in both states and the word does
    // not flicker at the limit.
    const int withWord = m_share->sizeHint().width()
        + (m_share->label().isEmpty() ? 6 + m_share->fontMetrics().horizontalAdvance(word) + 4 : 0);
    // With three controls of 40, needed is 24 + 120 + 27 = 171; if the share button takes 60 with
    // its word, the word appears from a width of 231.
    m_share->setLabel(width() >= needed + withWord ? word : QString());
}

void PostActionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filled rectangles rather than stroked lines: a frame of a scrolling feed paints many bars.
    painter.fillRect(QRect(0, 0, width(), 1), cs::white(10));
    const auto rules = findChildren<QWidget *>(QStringLiteral("postActionSeparator"));
    // The position is read from the layout at each paint, so the lines follow the controls when
    // counts change their widths.
    for (const QWidget *rule : rules)
        painter.fillRect(QRect(rule->x() + 4, rule->y(), 1, rule->height()), cs::whiteF(0.04));
}

} // namespace navro::community
