#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace navro::community {

// The round picture of a comment's author: the avatar (the author's default picture when it has
// none or fails), a thin faint border and no online dot.
class CommentAvatar : public QWidget
{
    Q_OBJECT
public:
    CommentAvatar(const std::optional<QString> &avatar, const QString &initial, qint64 userId,
        int size, QWidget *parent = nullptr);
};

} // namespace navro::community
