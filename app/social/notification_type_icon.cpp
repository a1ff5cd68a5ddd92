#include "app/social/notification_type_icon.h"

#include "app/social/social_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QPainter>

namespace navro {

namespace st = social::style;

NotificationTypeIcon::Look NotificationTypeIcon::lookFor(const QString &type)
{
    auto is = [&type](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (type == QLatin1String(name))
                return true;
        return false;
    };
    if (is({"comment", "reply"}))
        return {QStringLiteral("chat_bubble"), st::notificationCyan};
    if (is({"discussion"}))
        return {QStringLiteral("forum"), st::notificationViolet};
    if (is({"mention"}))
        return {QStringLiteral("alternate_email"), st::notificationYellow};
    if (is({"friend_request", "follow"}))
        return {QStringLiteral("person_add"), st::notificationGreen};
    if (is({"challenge"}))
        return {QStringLiteral("emoji_events"), st::notificationAmber};
    if (is({"request_done", "request_completed"}))
        return {QStringLiteral("check_circle_outline"), st::notificationGreen};
    if (is({"request_declined", "request_failed"}))
        return {QStringLiteral("cancel"), st::notificationRed};
    if (is({"request_processing", "request_approved", "request"}))
        return {QStringLiteral("hourglass_empty"), st::notificationAmber};
    return {QStringLiteral("outlined/notifications"), ui::style::whiteF(0.4)};
}

NotificationTypeIcon::NotificationTypeIcon(const QString &type, bool unread, QWidget *parent)
    : QWidget(parent)
    , m_look(lookFor(type))
    , m_unread(unread)
{
    setFixedSize(st::notificationIconTile, st::notificationIconTile);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotificationTypeIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.colour;
    fill.setAlphaF(float(m_look.colour.alphaF() * (m_unread ? 0.16 : 0.08)));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), ui::style::radiusCard, ui::style::radiusCard);
    const double side = st::notificationIconGlyph;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    ui::IconSet::paint(p, m_look.glyph, box, m_look.colour);
}

} // namespace navro
