/*
 * Paints a button by hand and runs its callback on a left release. The callback and the busy flag
 * together make isActive(), which decides the fill, the cursor and whether a release counts;
 * setOnPressed() therefore goes through setBusy() to refresh the look.
 */
#include "app/ui/form_submit_button.h"

#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro::ui {

FormSubmitButton::FormSubmitButton(
    const QString &label, std::function<void()> onPressed, bool busy, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_onPressed(std::move(onPressed))
    , m_spinner(new LoadingSpinner(20, style::white(255), 2.2, this))
{
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBusy(busy);
}

void FormSubmitButton::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    setCursor(isActive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void FormSubmitButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setBusy(m_busy);
}

void FormSubmitButton::resizeEvent(QResizeEvent *)
{
    // Centres the 20 px spinner: in a button 300 wide and 48 high it stands at 140, 14.
    m_spinner->move((width() - 20) / 2, (height() - 20) / 2);
}

void FormSubmitButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isActive() ? style::accent : style::withAlphaF(style::accent, 0.4));
    p.drawRoundedRect(rect(), style::radiusPanel, style::radiusPanel);
    if (!m_busy) {
        QFont f = font();
        f.setPixelSize(style::textLarge);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(style::primaryText);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }
}

void FormSubmitButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the button and let go outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && isActive()) {
        // The copy lets the callback call setOnPressed() while it runs.
        auto pressed = m_onPressed;
        pressed();
    }
}

} // namespace navro::ui
