#pragma once

#include "app/community/reaction_state.h"

#include <QWidget>
#include <functional>

namespace navro::community {

class ReactionButton;
class ReactionController;
struct CommunityContext;

// A stand-alone pair of like and dislike controls with counts for any item id (a post, a movie,
// a series, a manga). It reads the current state from the service when created and lets every
// tap run (no busy guard). Later changes of its inputs are ignored: a new item needs a new bar.
class ReactionBar : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        qint64 itemId = 0;
        // The callers' display flag (true on the catalog details pages); kept, changes nothing.
        bool display = true;
        double iconSize = 20;
        ReactionState reaction;
        std::function<void(const ReactionState &)> onReactionChanged; // optional
    };

    ReactionBar(CommunityContext &context, Inputs inputs, QWidget *parent = nullptr);

    ReactionController *controller() const { return m_controller; }
    ReactionButton *likeButton() const { return m_like; }
    ReactionButton *dislikeButton() const { return m_dislike; }

private:
    void show(const ReactionState &state);

    Inputs m_inputs;
    ReactionController *m_controller;
    ReactionButton *m_like;
    ReactionButton *m_dislike;
};

} // namespace navro::community
