/*
 * Paints one pressable collection row from a few fields: a rounded box, an icon, the name, the
 * count and an optional chip at the right edge. setSelected() and setAdded() change a flag and ask
 * for a repaint, and paintEvent() turns the flags into looks. A press emits the button's signals
 * but leaves the selection alone, so the owner has to call setSelected(). The entrance depends on
 * m_appear, which a ticker started by showEvent() moves from 0 to 1 before removing itself.
 */
#include "app/library/collection_row.h"

#include "app/library/library_style.h"
#include "app/ui/animation_driver.h"
#include "app/ui/icon_set.h"
#include "app/ui/motion_settings.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QPainter>

namespace navro::library {

namespace {

constexpr int appearMs = 300;
constexpr int slide = 12;

} // namespace

CollectionRow::CollectionRow(
    qint64 id, const QString &name, qint64 itemsCount, int delayMs, QWidget *parent)
    : QAbstractButton(parent)
    , m_id(id)
    , m_name(name)
    , m_count(itemsCount)
    , m_delayMs(delayMs)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    // Makes Qt repaint the row when the pointer enters or leaves, which paintEvent() needs because
    // it reads underMouse() for the fill.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_appear starts at 0, which paints nothing. With animations off it has to be 1 from the
    // start, and showEvent() then adds no ticker.
    if (!ui::MotionSettings::instance().animationsEnabled())
        m_appear = 1.0;
}

QString CollectionRow::countText() const
{
    return QString::number(m_count) + QStringLiteral(" items");
}

void CollectionRow::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void CollectionRow::setAdded(bool added)
{
    if (m_added != added) {
        m_added = added;
        update();
    }
}

QSize CollectionRow::sizeHint() const
{
    // paintEvent() places the two text lines at fixed offsets (10 to 30 and 31 to 49), so the
    // height here and those numbers belong together.
    return {300, 60};
}

void CollectionRow::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    // A row shown again during or after its entrance does not restart it; 0 in m_ticker means that
    // no ticker is running.
    if (m_appear >= 1.0 || m_ticker)
        return;
    auto &driver = ui::AnimationDriver::instance();
    // The start lies in the future by the delay, and the clamp holds m_appear at 0 until then.
    // Shown at 1000 with a delay of 100, the row is at 0 until 1100, at 0.5 at 1250 and done at
    // 1400.
    m_start = driver.now() + m_delayMs;
    m_ticker = driver.addTicker(this, [this](qint64 now) {
        m_appear = std::clamp(double(now - m_start) / appearMs, 0.0, 1.0);
        update();
        if (m_appear >= 1.0) {
            ui::AnimationDriver::instance().removeTicker(m_ticker);
            m_ticker = 0;
        }
    });
}

void CollectionRow::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return click at once. Other keys, Space among them, go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CollectionRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Cubic ease-out: halfway through, at 0.5, the opacity is already 1 - 0.125 = 0.875 and the
    // row sits 1.5 pixels below its place.
    const double eased = 1.0 - std::pow(1.0 - m_appear, 3.0);
    p.setOpacity(eased);
    p.translate(0, (1.0 - eased) * slide);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hovered = underMouse();
    QColor fill = m_selected ? style::withAlpha(style::accent, 38)
                             : (hovered ? style::white(14) : style::white(8));
    QColor border = m_selected ? style::withAlpha(style::accent, 160) : style::white(16);
    if (hasFocus())
        border = style::accentLight;
    p.setPen(QPen(border, hasFocus() ? 2 : 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, style::radiusPanel, style::radiusPanel);

    const QRectF icon(14, (height() - 22) / 2.0, 22, 22);
    if (m_selected)
        ui::IconSet::paint(p, QStringLiteral("check_circle"), icon, style::accentLight);
    else
        ui::IconSet::paint(p, QStringLiteral("folder"), icon, style::white(150));

    // The right limit of the text, moved left when the chip takes its space. In a row 300 wide it
    // is 286; a mark 40 wide puts the chip at 218 to 286 and the limit at 208.
    double right = width() - 14;
    if (m_added) {
        QFont f = font();
        f.setPixelSize(style::textCaption);
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        p.setFont(f);
        const QString mark = QStringLiteral("ADDED");
        const double w = QFontMetricsF(f).horizontalAdvance(mark);
        // The extra 28 is the room around the mark: 22 on the left, where the check is drawn, and
        // 6 on the right.
        const QRectF chip(right - w - 28, (height() - 22) / 2.0, w + 28, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(style::withAlpha(style::success, 40));
        p.drawRoundedRect(chip, 11, 11);
        ui::IconSet::paint(p, QStringLiteral("check"),
            QRectF(chip.left() + 7, chip.top() + 5, 12, 12), style::success);
        p.setPen(style::success);
        p.drawText(chip.adjusted(22, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, mark);
        right = chip.left() - 10;
    }
    const double left = icon.right() + 12;
    QFont nameFont = font();
    nameFont.setPixelSize(style::textLarge);
    nameFont.setWeight(QFont::DemiBold);
    p.setFont(nameFont);
    p.setPen(ui::style::primaryText);
    const QFontMetrics fm(nameFont);
    p.drawText(QRectF(left, 10, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(m_name, Qt::ElideRight, int(right - left)));
    QFont countFont = font();
    countFont.setPixelSize(style::textSmall);
    p.setFont(countFont);
    p.setPen(style::white(130));
    p.drawText(QRectF(left, 31, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter, countText());
}

} // namespace navro::library
