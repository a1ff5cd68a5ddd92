/*
 * Paints a notification card and runs its life on the AnimationDriver clock. The constructor
 * schedules the automatic dismissal and adds a ticker that repaints the moving parts. dismiss(),
 * called by that schedule or by a press, starts the slide and fade and schedules the removal,
 * which reports through m_onDismiss; the destructor reports instead if that has not happened yet.
 * The shadow is a sibling widget that event() keeps placed, shown and stacked with the card.
 */
#include "app/ui/toast_banner.h"

#include "app/core/common/bidi_isolation.h"
#include "app/ui/animation_driver.h"
#include "app/ui/style.h"
#include "app/ui/toast_service.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace navro::ui {

namespace {

constexpr int padding = 14;
constexpr int mascotSize = 36;
constexpr int closeSize = 24;
constexpr int sparkleCycleMs = 5000;
// These two also set shadowMargins(): 28 at the sides, 18 above and 38 below. The shadow lies 10
// lower than the card, which leaves 28 px for the blur on all four sides.
constexpr int shadowBlur = 28;
constexpr int shadowDrop = 10;

QFont pixelFont(int px, int weight)
{
    QFont f;
    f.setPixelSize(px);
    // The cast admits weights that have no enum name, such as the title's 650, between DemiBold
    // (600) and Bold (700).
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Lays out text in at most maxLines lines of the given width, eliding the last one.
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (width <= 0 || maxLines <= 0)
        return lines;
    QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes all the text that is left, not just the piece that fits, so that
            // elidedText() sees the overflow and adds the ellipsis. simplified() turns line breaks
            // in it into spaces.
            lines << fm.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        // A wrapped line still holds the space it was broken at.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

// Positions are fractions of the size, so the picture scales as a whole. A size of 0 or less gives
// a null pixmap, for which paintEvent() draws a plain icon instead.
QPixmap ToastBanner::mascotPicture(NotificationCharacter slot, int size, qreal dpr)
{
    if (size <= 0)
        return QPixmap();
    QPixmap pm(qRound(size * dpr), qRound(size * dpr));
    // Set before the painter is opened, so drawing uses logical units: size 36 at a ratio of 1.5
    // is 54 pixels wide but still drawn as 36.
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size, size);
    const bool first = slot == NotificationCharacter::first;
    // A small round mascot: violet with a leaf sprout (first) or pink with a blush (second).
    const QColor body = first ? style::accent : style::mascotPink;
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    // The top 16% stays free of the body, for the leaf or the heart drawn there below.
    p.drawEllipse(r.adjusted(size * 0.06, size * 0.16, -size * 0.06, -size * 0.02));
    p.setBrush(style::white(255));
    const double eyeY = size * 0.5;
    p.drawEllipse(QPointF(size * 0.36, eyeY), size * 0.09, size * 0.11);
    p.drawEllipse(QPointF(size * 0.64, eyeY), size * 0.09, size * 0.11);
    p.setBrush(style::mascotPupil);
    p.drawEllipse(QPointF(size * 0.37, eyeY + size * 0.02), size * 0.045, size * 0.06);
    p.drawEllipse(QPointF(size * 0.65, eyeY + size * 0.02), size * 0.045, size * 0.06);
    if (first) {
        IconSet::paint(p, QStringLiteral("energy_savings_leaf"),
            QRectF(size * 0.42, 0, size * 0.34, size * 0.34), style::positive);
    } else {
        p.setBrush(style::white(90));
        p.drawEllipse(QPointF(size * 0.24, size * 0.68), size * 0.07, size * 0.045);
        p.drawEllipse(QPointF(size * 0.76, size * 0.68), size * 0.07, size * 0.045);
        IconSet::paint(p, QStringLiteral("favorite"),
            QRectF(size * 0.38, 0, size * 0.3, size * 0.3), style::mascotHeart);
    }
    return pm;
}

// The banner's shadow: a sibling just below the card, reaching the shadow margins further, that
// takes no pointer input.
class ToastShadow : public QWidget
{
public:
    // Shares the banner's parent, because a child of the banner would be clipped to the card.
    // syncShadow() creates it only when there is a parent.
    explicit ToastShadow(ToastBanner *banner)
        : QWidget(banner->parentWidget())
        , m_banner(banner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_banner)
            return;
        QPainter painter(this);
        m_banner->paintShadow(painter);
    }

private:
    // Becomes null when the banner is destroyed, so a late paint finds nothing to call.
    QPointer<ToastBanner> m_banner;
};

ToastBanner::ToastBanner(QString message, NotificationType kind, std::optional<QString> title,
    int durationMs, NotificationCharacter slot, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_kind(kind)
    , m_title(std::move(title))
    , m_durationMs(std::max(0, durationMs))
    , m_slot(slot)
    , m_onDismiss(std::move(onDismiss))
{
    // Qt paints no background of its own, so the shadow shows through outside the rounded corners.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    for (int j = 0; j < 4; ++j) {
        const int odd = j % 2;
        // The first sparkle starts at (20, -8) with size 3.5 and speed 0.7, the last at (104, -38)
        // with size 5 and speed 1. They begin above the card and drift into it.
        m_particles.append({20.0 + 28 * j, -8.0 - 10 * j, 3.5 + 1.5 * odd, 0.7 + 0.3 * odd});
    }
    m_mascot = mascotPicture(slot, mascotSize, devicePixelRatioF());
    // The height comes from the title and the message, so both must be set by now.
    setFixedSize(bannerWidth, contentHeight());

    auto &driver = AnimationDriver::instance();
    m_shownAt = driver.now();
    m_autoDismiss = driver.schedule(m_durationMs, this, [this]() {
        // The call has fired, so its id is dropped before dismiss() would cancel it.
        m_autoDismiss = 0;
        dismiss();
    });
    m_ticker = driver.addTicker(this, [this](qint64 now) { tick(now); });
}

ToastBanner::~ToastBanner()
{
    // Set first, so that events during teardown can't make event() create a new shadow.
    m_destroying = true;
    delete m_shadowWidget.data();
    auto &driver = AnimationDriver::instance();
    driver.cancel(m_autoDismiss);
    driver.cancel(m_removal);
    driver.removeTicker(m_ticker);
    // Tells the owner when the banner is destroyed before its removal was due. The exchange
    // empties the member, so the callback runs at most once.
    if (auto done = std::exchange(m_onDismiss, nullptr))
        done();
}

int ToastBanner::contentHeight() const
{
    // Comes to bannerWidth - 108. paintEvent() works out its text width from the close button and
    // must get the same value, or the message would wrap differently from the height measured
    // here.
    const int textWidth = bannerWidth - padding * 2 - mascotSize - 12 - 8 - closeSize;
    int textHeight = 0;
    if (m_title && !m_title->isEmpty())
        textHeight += QFontMetrics(pixelFont(style::textBody, 650)).height() + 2;
    const QStringList lines = wrapLines(m_message, pixelFont(style::textBody, 400), textWidth, 2);
    // An empty message still takes the height of one line.
    textHeight
        += std::max<int>(1, lines.size()) * QFontMetrics(pixelFont(style::textBody, 400)).height();
    // The mascot sets the least height, 14 + 36 + 14 + 2 = 66; the last 2 px are for the time bar.
    return padding + std::max(mascotSize, textHeight) + padding + 2;
}

QMargins ToastBanner::shadowMargins()
{
    return QMargins(shadowBlur, shadowBlur - shadowDrop, shadowBlur, shadowBlur + shadowDrop);
}

QRect ToastBanner::closeButtonRect() const
{
    const QRect card = cardRect();
    // QRect::right() is the last column inside the card, hence the + 1.
    return QRect(
        card.right() + 1 - padding - closeSize, card.top() + padding, closeSize, closeSize);
}

QRect ToastBanner::sparkleArea() const
{
    // Each sparkle moves in a straight line over a cycle, so its first and last places bound it.
    QRectF area;
    for (const auto &s : std::as_const(m_particles)) {
        area |= QRectF(s.x, s.y, s.size, s.size);
        area |= QRectF(s.x + 25, s.y + 45 * s.speed, s.size, s.size);
    }
    const QRect card = cardRect();
    // The extra pixel covers antialiased edges, and the intersection drops the part above the
    // card. With the four sparkles this leaves x from 19 to 135 and y from 0 to 33 of the card to
    // repaint.
    return area.adjusted(-1, -1, 1, 1).toAlignedRect().translated(card.topLeft()) & card;
}

QRect ToastBanner::timeBarArea() const
{
    const QRect card = cardRect();
    return QRect(card.left(), card.bottom() - 1, card.width(), 2);
}

void ToastBanner::ensureShadow()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size().grownBy(shadowMargins()) * dpr;
    // The rendering is kept until the size or the screen's pixel ratio changes, since blurring on
    // every frame would be costly.
    if (!m_shadow.isNull() && m_shadow.size() == pixels && m_shadow.devicePixelRatio() == dpr)
        return;
    // The card's outline in device pixels, blurred and tinted by a drop shadow effect that is
    // rendered once. The effect draws the outline too, so its offset moves the shadow one widget
    // width to the right and only that half of the rendering is kept.
    QImage outline(pixels, QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    {
        QPainter p(&outline);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(style::toastBackground);
        p.drawRoundedRect(
            QRectF(cardRect().translated(shadowMargins().left(), shadowMargins().top()))
                .adjusted(0.5, 0.5, -0.5, -0.5),
            style::radiusToast, style::radiusToast);
    }
    const QSize both(pixels.width() * 2, pixels.height());
    QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(both)));
    // The outline carries no pixel ratio, so one scene unit is one device pixel; the blur and the
    // drop are therefore multiplied by dpr. The scene owns the item and the item owns the effect.
    auto *item = scene.addPixmap(QPixmap::fromImage(outline));
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(shadowBlur * dpr);
    effect->setOffset(pixels.width(), shadowDrop * dpr);
    effect->setColor(style::shade);
    item->setGraphicsEffect(effect);
    QImage rendering(both, QImage::Format_ARGB32_Premultiplied);
    rendering.fill(Qt::transparent);
    {
        QPainter p(&rendering);
        scene.render(&p, QRectF(rendering.rect()), scene.sceneRect());
    }
    m_shadow = QPixmap::fromImage(rendering.copy(QRect(QPoint(pixels.width(), 0), pixels)));
    m_shadow.setDevicePixelRatio(dpr);
}

double ToastBanner::timeBarValue() const
{
    // Also keeps the division below from a zero duration. With 4000 ms, the value is 0.75 after
    // 1000 ms.
    if (m_durationMs <= 0)
        return 0.0;
    const double elapsed = double(AnimationDriver::instance().now() - m_shownAt);
    return std::clamp(1.0 - elapsed / m_durationMs, 0.0, 1.0);
}

void ToastBanner::placeIn(const QSize &hostSize)
{
    // Kept because tick() measures the hiding slide from this position.
    m_restX = hostSize.width() - edgeMargin - width();
    // Above a screen's own bottom bar (ToastService::setBottomClearance) where one shows.
    move(m_restX, hostSize.height() - ToastService::bottomClearance() - edgeMargin - height());
}

void ToastBanner::dismiss()
{
    auto &driver = AnimationDriver::instance();
    driver.cancel(m_autoDismiss);
    m_autoDismiss = 0;
    // A second press or call must not restart the slide or schedule another removal.
    if (!m_visible)
        return;
    m_visible = false;
    m_hideStartedAt = driver.now();
    m_removal = driver.schedule(style::toastRemoveDelayMs, this, [this]() {
        m_removal = 0;
        // Taken out of the member before it runs: the owner may delete the banner in it, and the
        // destructor must then find nothing left to call.
        if (auto done = std::exchange(m_onDismiss, nullptr))
            done();
    });
    update();
}

double ToastBanner::hideOpacity() const
{
    // A negative start time means that hiding has not begun.
    if (m_hideStartedAt < 0)
        return 1.0;
    const qint64 now = AnimationDriver::instance().now();
    return 1.0 - std::clamp(double(now - m_hideStartedAt) / style::toastHideMs, 0.0, 1.0);
}

QWidget *ToastBanner::shadowWidget() const
{
    return m_shadowWidget.data();
}

void ToastBanner::paintShadow(QPainter &painter)
{
    ensureShadow();
    // The same opacity as the card's, so both fade together.
    painter.setOpacity(hideOpacity());
    painter.drawPixmap(0, 0, m_shadow);
}

void ToastBanner::syncShadow()
{
    QWidget *parent = parentWidget();
    if (!parent) {
        delete m_shadowWidget.data();
        return;
    }
    if (!m_shadowWidget)
        m_shadowWidget = new ToastShadow(this);
    else if (m_shadowWidget->parentWidget() != parent)
        m_shadowWidget->setParent(parent);
    // The parent has to be settled first: the geometry is in its coordinates, setParent() hides
    // the widget, and stackUnder() works only between siblings.
    placeShadow();
    m_shadowWidget->setVisible(isVisibleTo(parent));
    m_shadowWidget->stackUnder(this);
}

void ToastBanner::placeShadow()
{
    if (m_shadowWidget)
        m_shadowWidget->setGeometry(geometry().marginsAdded(shadowMargins()));
}

bool ToastBanner::event(QEvent *event)
{
    if (!m_destroying) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Every frame of the hiding slide: the shadow only follows.
            placeShadow();
            break;
        case QEvent::ParentChange:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            syncShadow();
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void ToastBanner::tick(qint64 now)
{
    if (m_hideStartedAt >= 0) {
        const double h = std::clamp(double(now - m_hideStartedAt) / style::toastHideMs, 0.0, 1.0);
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        easeOut.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
        // Counted from the resting place and not from the current x, so rounding doesn't add up
        // over the frames. The slide ends 30% of the banner's width to the right; the move event
        // brings the shadow along.
        move(m_restX + qRound(0.3 * bannerWidth * easeOut.valueForProgress(h)), y());
        update();
        // Moving alone would not redraw the shadow at its new opacity.
        if (m_shadowWidget)
            m_shadowWidget->update();
        return;
    }
    // At rest only the sparkles and the time bar change.
    update(sparkleArea());
    update(timeBarArea());
}

void ToastBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qint64 now = AnimationDriver::instance().now();
    p.setOpacity(hideOpacity());
    // The card is painted in its own coordinates.
    const QRect cardArea = cardRect();
    p.translate(cardArea.topLeft());
    const QColor kindColour = toastKindColor(m_kind);
    const QRectF card
        = QRectF(QPointF(0, 0), QSizeF(cardArea.size())).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(card, style::radiusToast, style::radiusToast);
    p.fillPath(clip, style::toastBackground);
    p.save();
    p.setClipPath(clip);

    // Sparkles drift down and to the right and fade over each 5 s cycle.
    const double e = double((now - m_shownAt) % sparkleCycleMs) / sparkleCycleMs;
    p.setPen(Qt::NoPen);
    for (const auto &s : std::as_const(m_particles)) {
        p.save();
        // Multiplied into the current opacity, so sparkles also fade with a hiding card. Their own
        // share falls from 0.45 to 0.15.
        p.setOpacity(p.opacity() * std::max(0.0, 0.45 - 0.3 * e));
        p.setBrush(style::withAlphaF(kindColour, 0.6));
        const QPointF topLeft(s.x + 25 * e, s.y + 45 * e * s.speed);
        p.drawEllipse(QRectF(topLeft, QSizeF(s.size, s.size)));
        p.restore();
    }

    // Mascot with its kind badge.
    const QRectF mascot(padding, padding, mascotSize, mascotSize);
    if (!m_mascot.isNull()) {
        p.drawPixmap(mascot.topLeft(), m_mascot);
    } else {
        IconSet::paint(p,
            m_slot == NotificationCharacter::first ? QStringLiteral("energy_savings_leaf")
                                                   : QStringLiteral("favorite"),
            mascot.adjusted(6, 6, -6, -6), kindColour);
    }
    // The badge reaches 2 px past the mascot's lower right corner, from 38 to 52 on both axes.
    const QRectF badge(mascot.right() + 2 - 14, mascot.bottom() + 2 - 14, 14, 14);
    p.setPen(QPen(style::toastBackground, 1.5));
    p.setBrush(kindColour);
    p.drawEllipse(badge);
    IconSet::paint(
        p, toastKindIcon(m_kind), badge.adjusted(2.5, 2.5, -2.5, -2.5), ui::style::white(255));

    // Title and message.
    const QRect close = closeButtonRect().translated(-cardArea.topLeft());
    const int textX = padding + mascotSize + 12;
    const int textWidth = close.left() - 8 - textX;
    int y = padding;
    if (m_title && !m_title->isEmpty()) {
        const QFont tf = pixelFont(style::textBody, 650);
        p.setFont(tf);
        p.setPen(kindColour);
        const QFontMetrics fm(tf);
        // Elided before bidiIsolated() gets it, so the cut is measured on the bare text.
        p.drawText(QRect(textX, y, textWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
            bidiIsolated(fm.elidedText(*m_title, Qt::ElideRight, textWidth)));
        y += fm.height() + 2;
    }
    const QFont mf = pixelFont(style::textBody, 400);
    p.setFont(mf);
    p.setPen(style::white(225));
    const QFontMetrics mfm(mf);
    for (const QString &line : wrapLines(m_message, mf, textWidth, 2)) {
        p.drawText(QRect(textX, y, textWidth, mfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
            bidiIsolated(line));
        y += mfm.height();
    }

    // Close button.
    p.setPen(Qt::NoPen);
    p.setBrush(style::whiteF(m_closeHovered ? 0.18 : 0.08));
    p.drawRoundedRect(close, style::radiusBadge, style::radiusBadge);
    IconSet::paint(p, QStringLiteral("close"), QRectF(close).adjusted(5, 5, -5, -5),
        style::whiteF(m_closeHovered ? 1.0 : 0.65));

    // Time bar.
    const double value = timeBarValue();
    p.fillRect(QRectF(0, cardArea.height() - 2, cardArea.width() * value, 2),
        style::withAlphaF(kindColour, 0.55));
    // Drops the rounded clip, which would otherwise cut off the outer half of the border's line.
    p.restore();

    p.setPen(QPen(style::withAlphaF(kindColour, 0.35), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card, style::radiusToast, style::radiusToast);
}

void ToastBanner::mousePressEvent(QMouseEvent *event)
{
    // Any button anywhere on the card dismisses it, and accepting the press keeps it from the
    // parent widget.
    event->accept();
    dismiss();
}

void ToastBanner::mouseMoveEvent(QMouseEvent *event)
{
    // Moves arrive with no button held because the constructor turns mouse tracking on.
    const bool over = closeButtonRect().contains(event->position().toPoint());
    if (over != m_closeHovered) {
        m_closeHovered = over;
        update();
    }
}

void ToastBanner::leaveEvent(QEvent *)
{
    // No move event follows once the pointer is outside, so the highlight has to be cleared here.
    if (m_closeHovered) {
        m_closeHovered = false;
        update();
    }
}

} // namespace navro::ui
