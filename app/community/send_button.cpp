/*
 * Paints a round button whose look blends between idle and ready and which shows a progress circle
 * while a send runs. Two independent states meet in the painting: setReady() moves a tween whose
 * callback repaints, and setSending() creates or deletes the spinner, whose pointer is itself the
 * sending flag. Neither setter touches the other's state, so the owner calls both as needed.
 */
#include "app/community/send_button.h"

#include "app/community/discussion_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/tween.h"

#include <QPainter>

namespace navro::community {

namespace {

constexpr int glyphSize = 18;

} // namespace

SendButton::SendButton(int size, QWidget *parent)
    : QToolButton(parent)
    , m_look(
          new ui::Tween(0.0, discussion::sendLookMs, ui::easeInOut(), this, [this] { update(); }))
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setEnabled(false);
}

double SendButton::lookValue() const
{
    return m_look->value();
}

void SendButton::setReady(bool ready)
{
    setEnabled(ready);
    const double target = ready ? 1.0 : 0.0;
    // Comparing the target, not the current value, lets a repeated call during a fade pass without
    // restarting it.
    if (m_look->target() != target)
        m_look->animateTo(target);
}

void SendButton::setSending(bool sending)
{
    // Without this check a second true would create another spinner and lose the pointer to the
    // first.
    if (sending == isSending())
        return;
    if (sending) {
        m_spinner = new ui::LoadingSpinner(glyphSize, ui::style::white(255), 2.0, this);
        m_spinner->move((width() - glyphSize) / 2, (height() - glyphSize) / 2);
        m_spinner->show();
    } else {
        delete m_spinner;
        m_spinner = nullptr;
    }
    update();
}

void SendButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = m_look->value();
    // While a send runs the disc keeps the accent under the progress circle.
    const double fill = isSending() ? 1.0 : t;
    p.setPen(Qt::NoPen);
    p.setBrush(ui::style::blend(ui::style::white(20), discussion::accent, fill));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (hasFocus()) {
        p.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The spinner is a child widget drawn above this one, so the arrow is left out under it.
    if (isSending())
        return;
    const QColor glyph = ui::style::blend(discussion::whiteF(0.4), ui::style::white(255), t);
    const QRectF box(
        (width() - glyphSize) / 2.0, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    p.drawPixmap(box.toRect(),
        ui::IconSet::pixmap(QStringLiteral("send"), glyphSize, glyph, devicePixelRatioF()));
}

} // namespace navro::community
