/*
 * Builds a square icon button from two pieces: ToolbarFace paints the box and the icon, and
 * SpringHover receives that face together with the callback and the options. The radius goes to
 * both pieces, and the button is fixed to the size of its face, so the two match.
 */
#include "app/ui/toolbar_icon_button.h"

#include "app/ui/style.h"

#include <QPainter>

namespace navro::ui {

namespace {

class ToolbarFace : public QWidget
{
public:
    ToolbarFace(QString icon, QColor colour, int size, int radius, int iconSize)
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
        p.setPen(QPen(style::whiteF(0.04), 1));
        p.setBrush(style::whiteF(0.04));
        // The half-pixel inset keeps the 1 px outline inside the widget: at size 36 its centre
        // line runs from 0.5 to 35.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        // Dividing by 2.0 keeps half pixels: a 17 px icon in a 34 px box starts at 8.5.
        IconSet::paint(p, m_icon,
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

SpringHoverOptions toolbarOptions(int radius)
{
    SpringHoverOptions o;
    o.tintEnabled = false;
    o.borderRadius = radius;
    return o;
}

} // namespace

ToolbarIconButton::ToolbarIconButton(QString icon, const QString &label,
    std::function<void()> onPressed, QWidget *parent, QColor iconColour, int size, int radius,
    int iconSize)
    : SpringHover(new ToolbarFace(icon, iconColour, size, radius, iconSize), std::move(onPressed),
        toolbarOptions(radius), parent)
{
    setToolTip(label);
    // The face draws no text, so assistive tools get the label here.
    setAccessibleName(label);
    setFixedSize(size, size);
}

} // namespace navro::ui
