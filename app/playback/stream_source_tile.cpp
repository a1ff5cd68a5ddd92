/*
 * Paints one source row by hand, without child widgets, and turns a click or key press into a call
 * of m_onTap. Pointer and focus events meet in updateHighlight(), which sends the tween towards 1
 * or 0; the tween's callback copies its value to m_hover and asks for a repaint, and paintEvent()
 * blends its colours by that value. The static text helpers work out what is shown from the button
 * name and the position in the list.
 */
#include "app/playback/stream_source_tile.h"

#include "app/core/common/bidi_isolation.h"
#include "app/playback/playback_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"
#include "app/ui/tween.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace navro::playback {

namespace {

QColor kindColour(StreamType type)
{
    switch (type) {
    case StreamType::mp4:
        return style::kindMp4;
    case StreamType::embed:
        return style::kindEmbed;
    case StreamType::download:
        return style::kindDownload;
    }
    // Reached only for a value that is none of the enumerators above. With no default label, a
    // compiler can warn when a new type is not handled.
    return style::kindEmbed;
}

// Falls back to the embed look as kindColour() does, so the two stay in step; kindLabel() gives no
// text in that case.
QString kindIcon(StreamType type)
{
    switch (type) {
    case StreamType::mp4:
        return QStringLiteral("play_arrow");
    case StreamType::embed:
        return QStringLiteral("public");
    case StreamType::download:
        return QStringLiteral("download");
    }
    return QStringLiteral("public");
}

// A small rounded chip with text; returns its width.
double chip(QPainter &p, QPointF topLeft, const QString &text, const QFont &f, QColor textColour,
    QColor fill)
{
    const QFontMetricsF metrics(f);
    // The text is centred, so the extra 10 leaves 5 pixels on each side and the extra 2 leaves one
    // above and below. paintEvent() counts on the 10 when it reserves room.
    const QRectF box(topLeft, QSizeF(metrics.horizontalAdvance(text) + 10, metrics.height() + 2));
    QPainterPath path;
    path.addRoundedRect(box, ui::style::radiusSmall, ui::style::radiusSmall);
    p.fillPath(path, fill);
    p.setFont(f);
    p.setPen(textColour);
    p.drawText(box, Qt::AlignCenter, text);
    return box.width();
}

} // namespace

StreamSourceTile::StreamSourceTile(
    StreamSource source, int index, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_index(index)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Always its own height: a long list scrolls rather than squeezing its rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Slow at both ends and fast in the middle. The last point must be (1, 1) for the curve to be
    // complete.
    curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1, 1));
    // The callback reads m_animation, which is set only when this statement completes, so it must
    // not run during construction.
    m_animation = new ui::Tween(0.0, style::tileHoverMs, curve, this, [this] {
        m_hover = m_animation->value();
        update();
    });
    setToolTip(QString());
    // The texts are only painted, so assistive tools need this name. It is the full label,
    // including what title() cuts off.
    setAccessibleName(displayLabel(m_source.buttonName, m_index));
}

// `index` counts from zero: a blank name at index 0 becomes "Player 1".
QString StreamSourceTile::displayLabel(const QString &buttonName, int index)
{
    const QString trimmed = buttonName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Player ") + QString::number(index + 1) : trimmed;
}

// Keeps the part before the first underscore: "Server A_1080p" gives "Server A". With nothing
// before it, as in "_720p", the whole label is used.
QString StreamSourceTile::title(const QString &buttonName, int index)
{
    const QString head = buttonName.section(QLatin1Char('_'), 0, 0).trimmed();
    return head.isEmpty() ? displayLabel(buttonName, index) : head;
}

// The order of the list decides, not the place in the name: "720p_1080p" gives "1080p". Case
// counts, so "1080P" gives none.
std::optional<QString> StreamSourceTile::quality(const QString &buttonName, int index)
{
    const QString label = displayLabel(buttonName, index);
    for (const char *q : {"1080p", "720p", "480p", "360p"}) {
        if (label.contains(QLatin1String(q), Qt::CaseSensitive))
            return QString::fromLatin1(q);
    }
    return std::nullopt;
}

QString StreamSourceTile::kindLabel(StreamType type)
{
    switch (type) {
    case StreamType::mp4:
        return QStringLiteral("NAVRO PLAYER");
    case StreamType::embed:
        return QStringLiteral("EMBED PLAYER");
    case StreamType::download:
        return QStringLiteral("DOWNLOAD");
    }
    return {};
}

QSize StreamSourceTile::sizeHint() const
{
    // The vertical policy is Fixed, so this height is what the layout gives the tile; the width is
    // only a preference.
    return QSize(380, style::tileIconBox + 2 * style::tilePadding + 4);
}

void StreamSourceTile::animateHover(bool hovered)
{
    m_hovered = hovered;
    updateHighlight();
}

void StreamSourceTile::updateHighlight()
{
    // Either cause keeps the highlight on: when the pointer leaves a focused tile, the target
    // stays 1.
    m_animation->animateTo(m_hovered || hasFocus() ? 1.0 : 0.0);
    // The focus ring is not animated, so it needs a repaint even when the target has not changed.
    update();
}

void StreamSourceTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    updateHighlight();
    // A tile reached by the keyboard scrolls into view.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        // The scroll area is not the direct parent, since the list widget and the viewport lie
        // between, so the search climbs to the nearest one.
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            area->ensureWidgetVisible(this, 0, style::tilePadding);
            break;
        }
    }
}

void StreamSourceTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    updateHighlight();
}

void StreamSourceTile::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the number pad carries KeypadModifier, so that one is masked out; with another
    // modifier, or as a repeat of a held key, the press goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !event->isAutoRepeat() && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (m_onTap)
            m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StreamSourceTile::enterEvent(QEnterEvent *)
{
    animateHover(true);
}

void StreamSourceTile::leaveEvent(QEvent *)
{
    animateHover(false);
}

void StreamSourceTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the tile that was pressed even if the pointer has left it, so
    // dragging off before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

void StreamSourceTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on whole pixels, so it stays sharp under
    // antialiasing.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, style::tileRadius, style::tileRadius);
    p.fillPath(path, ui::style::blend(style::tileFill, style::tileFillHover, m_hover));
    p.setPen(QPen(
        ui::style::blend(ui::style::white(15), ui::style::withAlphaF(style::violet, 0.5), m_hover),
        1));
    p.drawPath(path);

    const QColor colour = kindColour(m_source.type);
    const double pad = style::tilePadding;
    const QRectF iconBox(
        pad, (height() - style::tileIconBox) / 2.0, style::tileIconBox, style::tileIconBox);
    QPainterPath iconPath;
    iconPath.addRoundedRect(iconBox, ui::style::radiusCard, ui::style::radiusCard);
    p.fillPath(iconPath, ui::style::withAlphaF(colour, 0.16));
    ui::IconSet::paint(p, kindIcon(m_source.type), iconBox.adjusted(8, 8, -8, -8), colour);

    const double textLeft = iconBox.right() + 12;
    const double arrowLeft = width() - pad - 16;
    const double textWidth = arrowLeft - 12 - textLeft;
    const QFont titleFont = ui::text::sourceTitle.font(this->font());
    const QFontMetricsF titleMetrics(titleFont);
    // The two text lines sit around the middle: the title ends one pixel above it, the kind label
    // starts three below.
    const double lineTop = height() / 2.0 - titleMetrics.height() - 1;
    const std::optional<QString> q = quality(m_source.buttonName, m_index);
    const QFont chipFont = ui::text::sourceChip.font(this->font());
    // 18 is the chip's own padding of 10 plus the gap of 8 before it. Taking this off the title's
    // width keeps the chip clear of the arrow.
    const double chipWidth = q ? QFontMetricsF(chipFont).horizontalAdvance(*q) + 18 : 0;
    const QString shownTitle = titleMetrics.elidedText(
        title(m_source.buttonName, m_index), Qt::ElideRight, textWidth - chipWidth);
    p.setFont(titleFont);
    p.setPen(ui::style::primaryText);
    // Isolation is added only for drawing; eliding and the chip's position use the plain text.
    p.drawText(QPointF(textLeft, lineTop + titleMetrics.ascent()), bidiIsolated(shownTitle));
    if (q) {
        chip(p, QPointF(textLeft + titleMetrics.horizontalAdvance(shownTitle) + 8, lineTop + 1), *q,
            chipFont, style::violetLight, ui::style::withAlphaF(style::violet, 0.2));
    }
    QFont kindFont = ui::text::sourceChip.font(this->font());
    // Set before the metrics are made, so that the "ADS" chip is placed after the widened text.
    kindFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    const QFontMetricsF kindMetrics(kindFont);
    const double secondTop = height() / 2.0 + 3;
    p.setFont(kindFont);
    p.setPen(ui::style::withAlphaF(colour, 0.85));
    const QString kind = kindLabel(m_source.type);
    p.drawText(QPointF(textLeft, secondTop + kindMetrics.ascent()), kind);
    if (m_source.type == StreamType::embed) {
        chip(p, QPointF(textLeft + kindMetrics.horizontalAdvance(kind) + 8, secondTop - 1),
            QStringLiteral("ADS"), ui::text::adsBadge.font(this->font()), style::adsRed,
            ui::style::withAlphaF(style::adsRed, 0.16));
    }
    ui::IconSet::paint(p, QStringLiteral("chevron_right"),
        QRectF(arrowLeft, height() / 2.0 - 8, 16, 16),
        ui::style::blend(ui::style::white(77), style::violetLight, m_hover));
    if (hasFocus()) {
        const double ring = ui::style::focusRingWidth;
        QPainterPath outline;
        // Half the pen's width lies outside its path, so the inset keeps the whole ring within the
        // widget. Without a brush, drawPath() leaves the row's content uncovered.
        outline.addRoundedRect(QRectF(rect()).adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2),
            style::tileRadius, style::tileRadius);
        p.setPen(QPen(ui::style::accentLight, ring));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }
}

} // namespace navro::playback
