#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace navro {

// The person a notification is about.
struct NotificationActor
{
    qint64 id = 0;
    std::optional<QString> username;
    std::optional<QString> name;
    std::optional<QString> avatar;

    // "id" (lenient whole number, 0 when absent), and the texts "username", "name", "avatar"
    // (values of other kinds read as none).
    static NotificationActor fromJson(const QJsonObject &json);
    // `name` when not empty, else `username` when not empty, else "Someone".
    QString displayName() const;
};

} // namespace navro
