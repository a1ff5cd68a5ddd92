/*
 * Wraps a painted glyph box in the spring hover widget, which receives the press callback. The box
 * only draws; the button adds the label.
 */
#include "app/social/social_icon_button.h"

#include "app/ui/style.h"

#include <QPainter>

namespace navro {

namespace {

class SocialIconFace : public QWidget
{
public:
    SocialIconFace(QString icon, QColor colour, int size, int radius, int iconSize)
        : m_icon(icon)
        , m_colour(colour)
        , m_radius(radius)
        , m_iconSize(iconSize)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ui::style::whiteF(0.04), 1));
        p.setBrush(ui::style::whiteF(0.04));
        // The half-pixel inset centres the 1 px outline within whole pixels: a 36 px box is
        // outlined from 0.5 to 35.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        // Centres the glyph: an 18 px icon in a 36 px box starts at 9.
        ui::IconSet::paint(p, m_icon,
            QRectF((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize,
                m_iconSize),
            m_colour);
    }

private:
    QString m_icon;
    QColor m_colour;
    int m_radius;
    int m_iconSize;
};

ui::SpringHoverOptions faceOptions(int radius)
{
    ui::SpringHoverOptions o;
    o.tintEnabled = false;
    // Must match the radius the face is drawn with.
    o.borderRadius = radius;
    return o;
}

} // namespace

SocialIconButton::SocialIconButton(QString icon, const QString &label,
    std::function<void()> onPressed, QWidget *parent, QColor iconColour, int size, int radius,
    int iconSize)
    : ui::SpringHover(new SocialIconFace(icon, iconColour, size, radius, iconSize),
        std::move(onPressed), faceOptions(radius), parent)
{
    // The face shows no text, so the label is given both as tooltip and to assistive tools.
    setToolTip(label);
    setAccessibleName(label);
}

} // namespace navro
