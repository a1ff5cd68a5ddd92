/*
 * Shows a content widget over a dimmed window and removes both when closed. open() finds the
 * overlay of the context's window, makes the modal a child of its host and hands the overlay a
 * callback that closes it. After that place() refits modal and content whenever the host is
 * resized or the slide moves. A press on the barrier and the overlay's callback both end in
 * close(), which takes effect once.
 */
#include "app/catalog/title_modal.h"

#include "app/catalog/details_style.h"
#include "app/catalog/tween.h"
#include "app/ui/motion_settings.h"
#include "app/ui/overlay_layer.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace {
constexpr int windowMargin = 32;
}

TitleModal *TitleModal::open(QWidget *context, QWidget *content, const Options &options)
{
    ui::OverlayLayer *layer = context ? ui::OverlayLayer::of(context) : nullptr;
    if (!layer) {
        // The content was handed over with the call, so it is destroyed on this path too.
        delete content;
        return nullptr;
    }
    auto *modal = new TitleModal(layer->host(), content, options);
    // The overlay's callback can outlive the modal; the guard is null by then and the call does
    // nothing.
    QPointer<TitleModal> guard(modal);
    layer->present(modal, [guard] {
        if (guard)
            guard->close();
    });
    QObject::connect(layer, &ui::OverlayLayer::hostResized, modal, &TitleModal::place);
    modal->place();
    modal->show();
    return modal;
}

// Starts at w itself and walks up the parents, so the nearest modal is found.
TitleModal *TitleModal::enclosing(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *modal = qobject_cast<const TitleModal *>(p))
            return const_cast<TitleModal *>(modal);
    return nullptr;
}

TitleModal::TitleModal(QWidget *host, QWidget *content, const Options &options)
    : QWidget(host)
    , m_content(content)
    , m_options(options)
{
    setObjectName(QStringLiteral("titleModal"));
    setAccessibleName(options.barrierLabel);
    setFocusPolicy(Qt::StrongFocus);
    m_content->setParent(this);
    m_content->installEventFilter(this);
    if (options.placement == Placement::RightEdge) {
        // With animations off the slide starts at its end value, so the panel is in place at once.
        const bool animate = ui::MotionSettings::instance().animationsEnabled();
        m_slide = new Tween(animate ? 0.0 : 1.0, details::style::commentsSlideMs, easeOutCubic(),
            this, [this] { place(); });
        m_slide->animateTo(1.0);
    }
}

void TitleModal::close()
{
    if (m_closing)
        return;
    // Set before hide() and the signal, so a slot that calls close() again returns early and
    // closed() is emitted once. Deferred deletion lets the handler that led here finish on a live
    // object.
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

QRect TitleModal::contentRect() const
{
    if (m_options.placement == Placement::RightEdge) {
        const int panel = std::min(m_options.maximum.width(), width());
        const double shown = m_slide ? m_slide->value() : 1.0;
        // Only the left edge moves, the width stays whole: a 400-wide panel in a 1000-wide window
        // is at x = 800 half-way through.
        const int x = width() - int(panel * shown);
        return QRect(x, 0, panel, height());
    }
    // A 1000 x 600 window leaves 936 x 536, so a maximum of 640 x 720 becomes 640 x 536 at most. A
    // window smaller than its margins gives 0, not a negative size.
    const QSize room(width() - 2 * windowMargin, height() - 2 * windowMargin);
    const int w = std::max(0, std::min(m_options.maximum.width(), room.width()));
    int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : -1;
    if (h < 0)
        h = m_content->sizeHint().height();
    h = std::max(0, std::min({h, m_options.maximum.height(), room.height()}));
    return QRect(QPoint((width() - w) / 2, (height() - h) / 2), QSize(w, h));
}

void TitleModal::place()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    m_content->setGeometry(contentRect());
    update();
}

bool TitleModal::eventFilter(QObject *watched, QEvent *event)
{
    // The content's needs changed while it is open, so it is fitted again; the event still goes on
    // to the content.
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_closing)
        m_content->setGeometry(contentRect());
    return QWidget::eventFilter(watched, event);
}

void TitleModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    double opacity = m_options.barrierOpacity;
    if (m_slide)
        opacity *= std::clamp(m_slide->value(), 0.0, 1.0);
    painter.fillRect(rect(), ui::style::black(int(opacity * 255)));
    if (m_options.placement == Placement::RightEdge) {
        // The panel's shadow, a little to its left.
        const QRect panel = m_content->geometry().translated(-5, 0);
        QLinearGradient shade(panel.left() - 30, 0, panel.left(), 0);
        shade.setColorAt(0, ui::style::transparentBlack);
        shade.setColorAt(1, ui::style::shadeSoft);
        // With the content at x = 600 the gradient runs from 565 to 595, and its end colour fills
        // the last 5 pixels up to the panel's edge.
        painter.fillRect(QRect(panel.left() - 30, 0, 30 + 5, height()), shade);
    }
}

void TitleModal::mousePressEvent(QMouseEvent *event)
{
    // Presses that the content leaves unhandled also arrive here, so the position decides whether
    // the barrier was hit.
    if (!m_content->geometry().contains(event->position().toPoint()))
        close();
}

} // namespace navro
