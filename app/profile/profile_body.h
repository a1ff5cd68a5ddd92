#pragma once

#include "app/core/records/follow_summary.h"
#include "app/core/records/user.h"
#include "app/profile/activity_stats.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;

namespace navro {
class AuthSession;
struct FollowCounts;
} // namespace navro

namespace navro::profile {

// Everything a profile page shows under its title bar, built from the screen's state and the
// handlers it passes (an absent handler makes its control inert or hidden). A new state is shown
// in place (setInput): only what changed is redrawn, so the page keeps its scroll position, the
// experience bar moves only when the progress changed, and the follow button (with a tap running
// on it) stays while the person and the own/other side stay.
class ProfileBody : public QWidget
{
    Q_OBJECT
public:
    struct Input
    {
        User user;
        bool isOwn = false;
        ActivityStats stats;
        QList<FollowSummary> followersPreview;
        bool statsLoading = false;
        std::optional<QString> statsError;
        std::function<void()> onEditProfile;
        std::function<void()> onShowQr;
        std::function<void()> onCopyHandle;
        std::function<void()> onOpenWatchHistory;
        std::function<void()> onOpenLiked;
        std::function<void()> onOpenCollections;
        std::function<void()> onOpenXp;
        std::optional<bool> initialFollowing;
        std::function<void(bool, const FollowCounts &)> onFollowChanged;
        std::function<void()> onOpenFollowers;
        std::function<void()> onOpenFollowing;
        // The session for the follow button and the activity line.
        AuthSession *session = nullptr;
        // Whether the bio is expanded; kept by the screen so a rebuild keeps it.
        std::shared_ptr<bool> bioExpanded;
    };

    explicit ProfileBody(Input input, QWidget *parent = nullptr);
    ~ProfileBody() override;

    const Input &input() const { return m_input; }
    // Shows a new state in place.
    void setInput(Input input);

    // Two columns from this content width on.
    static constexpr int twoColumnWidth = 860;
    static constexpr int maxContentWidth = 1080;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Parts;

    void apply();
    void arrange();

    std::unique_ptr<Parts> m_parts;
    Input m_input;
    QBoxLayout *m_columns = nullptr;
    QBoxLayout *m_identityRow = nullptr;
};

} // namespace navro::profile
