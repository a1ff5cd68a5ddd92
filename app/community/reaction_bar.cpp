/*
 * Joins two buttons to one reaction controller. A tap starts toggle() and changes nothing on the
 * buttons itself; they are redrawn when the controller emits stateChanged, which then also reaches
 * the owner's callback. The controller's sign-in and failure texts become toasts.
 */
#include "app/community/reaction_bar.h"

#include "app/community/community_context.h"
#include "app/community/community_style.h"
#include "app/community/reaction_button.h"
#include "app/community/reaction_controller.h"
#include "app/core/common/compact_count.h"
#include "app/core/common/detached.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>

namespace navro::community {

namespace cs = community::style;

ReactionBar::ReactionBar(CommunityContext &context, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    // The item id and reaction are read from m_inputs because the parameter has already been moved
    // from.
    m_controller
        = new ReactionController(context.api, context.session, m_inputs.itemId, m_inputs.reaction,
            false, QStringLiteral("Please sign in to like or dislike content"), this);
    m_like = new ReactionButton(
        ReactionButton::Look::boxed, QStringLiteral("outlined/thumb_up"), m_inputs.iconSize, 13,
        cs::accent, [this] { detached(m_controller->toggle(QStringLiteral("like"))); }, this);
    m_dislike = new ReactionButton(
        ReactionButton::Look::boxed, QStringLiteral("outlined/thumb_down"), m_inputs.iconSize, 13,
        cs::dangerRed, [this] { detached(m_controller->toggle(QStringLiteral("down"))); }, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_like);
    row->addWidget(m_dislike);

    // The signals are connected before load() starts, so that nothing emitted during its first
    // steps is missed.
    connect(
        m_controller, &ReactionController::stateChanged, this, [this](const ReactionState &state) {
            show(state);
            if (m_inputs.onReactionChanged)
                m_inputs.onReactionChanged(state);
        });
    connect(m_controller, &ReactionController::signInRequired, this, [this](const QString &text) {
        ui::ToastService::enqueue(this, text, ui::NotificationType::warning);
    });
    connect(m_controller, &ReactionController::failed, this, [this](const QString &text) {
        ui::ToastService::enqueue(this, text, ui::NotificationType::error);
    });
    // The caller's state fills the buttons until load() brings a newer one. This direct call
    // bypasses onReactionChanged, which hears only of states the controller emits.
    show(m_inputs.reaction);
    detached(m_controller->load());
}

void ReactionBar::show(const ReactionState &state)
{
    // These are the same words the taps pass to toggle(). With "like" the first button is active
    // and the second outlined; a text that is neither word leaves both outlined, so the two are
    // never active together.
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

} // namespace navro::community
