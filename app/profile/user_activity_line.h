#pragma once

#include "app/core/records/user.h"
#include "app/profile/live_activity_source.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class QLabel;

namespace navro::profile {

// The line under a profile's header telling what the user is watching or reading now. For one's
// own profile the activity the application itself reports stands in when the profile carries
// none, and the line follows its changes; it takes no space while there is nothing to tell.
class UserActivityLine : public QWidget
{
    Q_OBJECT
public:
    struct Description
    {
        bool manga = false;
        QString caption; // "Reading" or "Watching"
        QString text; // the name, then " — " and the detail when there is one
        bool operator==(const Description &) const = default;
    };

    // Visible always for oneself; for others while online, or (no online flag) when last seen
    // less than 6 whole minutes before `now`. The activity is the profile's current activity,
    // else (oneself only) the live one; it needs a name.
    static std::optional<Description> describe(const User &user, bool isSelf,
        const std::optional<QJsonObject> &live, const QDateTime &now);
    // "Chapter n[ • name]" for manga; "Season s • Episode e[: name]", "Episode e", "Movie" or
    // nothing for other types.
    static QString detail(const QJsonObject &activity, const QString &type);

    UserActivityLine(
        const User &user, bool isSelf, LiveActivitySource source, QWidget *parent = nullptr);

    std::optional<Description> description() const { return m_shown; }

private:
    void refresh();

    User m_user;
    bool m_isSelf;
    LiveActivitySource m_source;
    std::optional<Description> m_shown;
    QWidget *m_card = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace navro::profile
