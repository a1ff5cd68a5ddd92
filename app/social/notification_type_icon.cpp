#include "app/social/notification_type_icon.h"

#include "app/social/social_icons.h"
#include "app/social/social_style.h"
#include "app/ui/icon_painter.h"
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
        return {Glyph::speechBubble, st::notificationCyan};
    if (is({"discussion"}))
        return {Glyph::forum, st::notificationViolet};
    if (is({"mention"}))
        return {Glyph::atSign, st::notificationYellow};
    if (is({"friend_request", "follow"}))
        return {Glyph::personAdd, st::notificationGreen};
    if (is({"challenge"}))
        return {Glyph::trophy, st::notificationAmber};
    if (is({"request_done", "request_completed"}))
        return {Glyph::checkCircle, st::notificationGreen};
    if (is({"request_declined", "request_failed"}))
        return {Glyph::crossCircle, st::notificationRed};
    if (is({"request_processing", "request_approved", "request"}))
        return {Glyph::hourglass, st::notificationAmber};
    return {Glyph::bell, ui::style::whiteF(0.4)};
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
    switch (m_look.glyph) {
    case Glyph::speechBubble:
        paintSocialIcon(p, SocialIcon::SpeechBubble, box, m_look.colour);
        break;
    case Glyph::forum:
        ui::IconPainter::paint(p, ui::Icon::Forum, box, m_look.colour);
        break;
    case Glyph::atSign:
        paintSocialIcon(p, SocialIcon::AtSign, box, m_look.colour);
        break;
    case Glyph::personAdd:
        paintSocialIcon(p, SocialIcon::PersonAdd, box, m_look.colour);
        break;
    case Glyph::trophy:
        ui::IconPainter::paint(p, ui::Icon::Trophy, box, m_look.colour);
        break;
    case Glyph::checkCircle:
        ui::IconPainter::paint(p, ui::Icon::CheckCircleOutline, box, m_look.colour);
        break;
    case Glyph::crossCircle:
        paintSocialIcon(p, SocialIcon::CrossCircle, box, m_look.colour);
        break;
    case Glyph::hourglass:
        paintSocialIcon(p, SocialIcon::Hourglass, box, m_look.colour);
        break;
    case Glyph::bell:
        ui::IconPainter::paint(p, ui::Icon::BellOutline, box, m_look.colour);
        break;
    }
}

} // namespace navro
