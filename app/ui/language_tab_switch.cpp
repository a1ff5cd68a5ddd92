/*
 * Draws two labels, with an underline that grows below the newly selected one as the other's
 * shrinks. A click only reports its tab to the callback; the selection changes when setSelected()
 * is called. That stores the starting widths and time and adds a ticker that requests repaints,
 * while underlineWidth() works out the current width at each paint. A negative m_changedAt means
 * nothing is moving.
 */
#include "app/ui/language_tab_switch.h"

#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"
#include "app/ui/style.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace navro::ui {

namespace {
constexpr int tabWidths[2] = {34, 56};
constexpr int underlineMs = style::motionQuickMs;
} // namespace

LanguageTabSwitch::LanguageTabSwitch(
    int selected, std::function<void(int)> onSelect, QWidget *parent, QStringList labels)
    : QWidget(parent)
    , m_selected(std::clamp(selected, 0, 1))
    , m_onSelect(std::move(onSelect))
    , m_labels(std::move(labels))
{
    // Painting indexes both labels, so a short list is padded with empty ones.
    while (m_labels.size() < 2)
        m_labels << QString();
    // A 16 px text line, a 5 px gap and the 2 px underline, which paintEvent() therefore draws at
    // y = 21.
    setFixedSize(tabWidths[0] + tabWidths[1], 16 + 5 + 2);
    setCursor(Qt::PointingHandCursor);
}

QRect LanguageTabSwitch::tabRect(int tab) const
{
    return tab == 0 ? QRect(0, 0, tabWidths[0], height())
                    : QRect(tabWidths[0], 0, tabWidths[1], height());
}

double LanguageTabSwitch::underlineWidth(int tab) const
{
    const double target = tab == m_selected ? 22.0 : 0.0;
    if (m_changedAt < 0)
        return target;
    const double t = std::clamp(
        double(AnimationDriver::instance().now() - m_changedAt) / underlineMs, 0.0, 1.0);
    const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    // Halfway through, the curve gives 0.875, so an underline growing from 0 to 22 is already
    // 19.25 px wide.
    return m_fromWidth[tab] + (target - m_fromWidth[tab]) * eased;
}

void LanguageTabSwitch::setSelected(int index)
{
    index = std::clamp(index, 0, 1);
    if (index == m_selected)
        return;
    // Read before m_selected changes, because the target widths depend on it. A change in
    // mid-animation thus goes on from the widths on screen.
    m_fromWidth[0] = underlineWidth(0);
    m_fromWidth[1] = underlineWidth(1);
    m_selected = index;
    if (!animationsEnabled()) {
        m_changedAt = -1;
        update();
        return;
    }
    m_changedAt = AnimationDriver::instance().now();
    // A ticker that is still running is kept and simply follows the new start time; 0 means there
    // is none.
    if (!m_ticker) {
        m_ticker = AnimationDriver::instance().addTicker(this, [this](qint64 now) {
            update();
            if (now - m_changedAt >= underlineMs) {
                AnimationDriver::instance().removeTicker(m_ticker);
                m_ticker = 0;
                m_changedAt = -1;
            }
        });
    }
    update();
}

void LanguageTabSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int tab = 0; tab < 2; ++tab) {
        const QRect r = tabRect(tab);
        QFont f = font();
        f.setPixelSize(style::textBody);
        f.setWeight(QFont::DemiBold);
        // Scaled down to fit the 16 px box on one line.
        const int textWidth = QFontMetrics(f).horizontalAdvance(m_labels[tab]);
        // A label 52 px wide in the 34 px tab gets 13 * 34 / 52, rounded down to 8 px. The floor
        // of 6 takes priority over fitting.
        if (textWidth > r.width() && textWidth > 0)
            f.setPixelSize(std::max(6, 13 * r.width() / textWidth));
        p.setFont(f);
        p.setPen(tab == m_selected ? style::primaryText : style::mutedText);
        p.drawText(QRect(r.left(), 0, r.width(), 16), Qt::AlignCenter, m_labels[tab]);
        const double w = underlineWidth(tab);
        if (w > 0.1)
            p.fillRect(QRectF(r.center().x() + 0.5 - w / 2, 21, w, 2), style::accent);
    }
}

void LanguageTabSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    for (int tab = 0; tab < 2; ++tab) {
        if (tabRect(tab).contains(pos) && m_onSelect) {
            // Called through a copy, so the function stays alive if it deletes this widget. It
            // also runs for the tab already selected.
            auto select = m_onSelect;
            select(tab);
            return;
        }
    }
}

} // namespace navro::ui
