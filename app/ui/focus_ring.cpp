#include "app/ui/focus_ring.h"

#include "app/ui/style.h"

#include <QEvent>
#include <QPainter>

namespace navro::ui {

namespace {
// The ring stands this far outside the part it goes round.
constexpr int ringOutset = 3;
} // namespace

FocusRing::FocusRing(QWidget *control, double radius)
    : QWidget(control)
    , m_control(control)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    control->installEventFilter(this);
    // Made while the control already has the focus: shown at once.
    if (control->hasFocus()) {
        place();
        show();
    }
}

void FocusRing::setRingRect(const QRect &rect)
{
    m_ringRect = rect;
    if (!isHidden())
        place();
}

void FocusRing::place()
{
    // The ring fits inside the control: the part it goes round is grown by the outset only where
    // the control has room.
    const QRect part = m_ringRect.isEmpty() ? m_control->rect() : m_ringRect;
    setGeometry(part.adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset)
                    .intersected(m_control->rect()));
    raise();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::FocusIn:
            place();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
            // Shown or not yet on screen (a control given the focus before its layout ran): the
            // ring follows the control's size.
            if (!isHidden())
                place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = style::focusRingWidth / 2;
    painter.setPen(QPen(style::accentLight, style::focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
        m_radius + ringOutset, m_radius + ringOutset);
}

} // namespace navro::ui
