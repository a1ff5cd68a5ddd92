/*
 * Draws a provider button by hand from the colours, label and mark in its look. Hover, focus and
 * busy state only select what the next paint shows; a click runs the callback given at
 * construction. While busy, the button is disabled and its child spinner takes the place of the
 * logo and label.
 */
#include "app/account/sign_in_provider_button.h"

#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace navro::auth {

namespace {

constexpr int kRadius = ui::style::radiusPanel;
constexpr int kLogoSize = 20;
constexpr int kLogoGap = 10;
constexpr int kSpinnerSize = 20;

} // namespace

SignInProviderButton::SignInProviderButton(Look look, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setText(m_look.label);
    setAccessibleName(m_look.label);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the focus (and Escape) with the page.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(buttonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(ui::style::textHeading);
    f.setWeight(QFont::DemiBold);
    setFont(f);

    m_mark = new QSvgRenderer(m_look.mark, this);
    m_spinner = new ui::LoadingSpinner(kSpinnerSize, m_look.textColour, 2.2, this);
    m_spinner->hide();

    // An empty callback is not connected, since calling an empty std::function throws.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void SignInProviderButton::setBusy(bool busy)
{
    // Repeated calls with the same value return early, so callers may pass the current state on
    // each refresh.
    if (m_busy == busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    update();
}

QSize SignInProviderButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(m_look.label);
    // The extra 48 leaves 24 pixels on each side of the logo and name.
    return QSize(kLogoSize + kLogoGap + textWidth + 48, buttonHeight);
}

QSize SignInProviderButton::minimumSizeHint() const
{
    return sizeHint();
}

void SignInProviderButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The spinner is in no layout, so it is centred again on each resize.
    m_spinner->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
}

void SignInProviderButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SignInProviderButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SignInProviderButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A pointer resting on a busy button leaves m_hovered set, so the busy check is what holds the
    // normal fill.
    p.setBrush(m_hovered && !m_busy ? m_look.hoverFill : m_look.fill);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    if (hasFocus() && !m_busy) {
        p.setPen(QPen(m_look.textColour, 1.5));
        p.setBrush(Qt::NoBrush);
        // The focus ring lies inside the edge, with its radius reduced to follow the outer corner.
        p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), kRadius - 2, kRadius - 2);
    }
    if (m_busy)
        return; // the spinner shows instead of the content

    const QFontMetrics metrics(font());
    // The label gives way when the button is narrower than its hint: at width 200 it may use 200 -
    // 20 - 10 - 24 = 146 pixels before it is elided.
    const QString label = metrics.elidedText(
        m_look.label, Qt::ElideRight, qMax(0, width() - kLogoSize - kLogoGap - 24));
    // Measured after eliding, so the logo and the visible text are centred as one group.
    const int textWidth = metrics.horizontalAdvance(label);
    const double contentWidth = kLogoSize + kLogoGap + textWidth;
    const double left = (width() - contentWidth) / 2.0;
    m_mark->render(&p, QRectF(left, (height() - kLogoSize) / 2.0, kLogoSize, kLogoSize));
    p.setPen(m_look.textColour);
    p.setFont(font());
    // The spare pixel of width absorbs rounding of the fractional left edge.
    p.drawText(QRectF(left + kLogoSize + kLogoGap, 0, textWidth + 1, height()),
        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
}

void SignInProviderButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses it as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()
        && !event->isAutoRepeat()) {
        // Auto-repeat is excluded above, so holding Enter down gives one click, not a series.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace navro::auth
