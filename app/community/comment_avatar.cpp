/*
 * Wraps a ui::UserAvatar in a widget of fixed square size. The constructor fills the options, with
 * the user id in text form as the seed, and a layout without margins lets the picture take the
 * whole square.
 */
#include "app/community/comment_avatar.h"

#include "app/community/discussion_style.h"
#include "app/ui/user_avatar.h"

#include <QVBoxLayout>

namespace navro::community {

CommentAvatar::CommentAvatar(const std::optional<QString> &avatar, const QString &initial,
    qint64 userId, int size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    ui::UserAvatar::Options options;
    options.avatar = avatar;
    options.name = initial;
    options.seed = QString::number(userId);
    options.size = size;
    options.border = std::make_pair(
        discussion::avatarBorderWidth, discussion::whiteF(discussion::avatarBorderOpacity));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::UserAvatar(options, this));
}

} // namespace navro::community
