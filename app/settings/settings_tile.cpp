/*
 * Builds and paints the rows of a settings list: a rounded panel with a glyph, a title and a
 * subtitle, ending in an arrow or a switch. SettingsRow is the button underneath, so mouse and
 * keyboard both end in QAbstractButton::clicked, which the derived rows connect to their
 * callbacks. Its constructor creates no contents; each derived constructor calls setUp() first,
 * since the layouts and labels it extends exist only afterwards. The labels, trailing widgets and
 * switch let mouse events through to the row. The switch only displays a value: a click reports
 * the wanted one, and setValue() moves the knob.
 */
#include "app/settings/settings_tile.h"

#include "app/ui/icon_set.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace navro::settings {

namespace st = ui::style;

SettingsRow::SettingsRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Call it once per row, as it installs the widget's layout. The text column takes all the spare
// width, so whatever is added to m_row later stands at the right edge. Plain text format keeps
// characters such as "<" in a title from being read as markup.
void SettingsRow::setUp(
    QString glyph, const QColor &tint, const QString &title, const QString &subtitle)
{
    setAccessibleName(title);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 12, 14, 12);
    m_row->setSpacing(14);
    auto *tile = new GlyphTile(glyph, tint, 38, this);
    m_row->addWidget(tile, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_titleLine = new QHBoxLayout;
    m_titleLine->setSpacing(8);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(st::textStyleSheet(st::primaryText, st::textLarge, 600));
    m_titleLine->addWidget(m_title);
    m_titleLine->addStretch(1);
    texts->addLayout(m_titleLine);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(st::textStyleSheet(st::white(128), st::textSmall));
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts, 1);
    for (QWidget *child : {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_subtitle)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString SettingsRow::title() const
{
    return m_title ? m_title->text() : QString();
}

QString SettingsRow::subtitle() const
{
    return m_subtitle ? m_subtitle->text() : QString();
}

void SettingsRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the outline from being cut off at the widget's edge: a row of 100 by 60 gets
    // a box of 98 by 58.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(st::white(14), 1));
    // The focus policy is tested too because a coming-soon row stays enabled but takes no focus,
    // and must not light up under the pointer.
    painter.setBrush(
        m_hovered && isEnabled() && focusPolicy() != Qt::NoFocus ? st::rowHover : st::panelFill);
    painter.drawRoundedRect(box, st::radiusPanel, st::radiusPanel);
    if (hasFocus()) {
        painter.setPen(QPen(st::accentLight, st::focusRingWidth));
        // Without a brush the ring is drawn over the panel and leaves its fill visible.
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, st::radiusPanel, st::radiusPanel);
    }
}

// Return and Enter act like a click and go no further; other keys, Space among them, are left to
// QAbstractButton.
void SettingsRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SettingsRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

SettingsTile::SettingsTile(QString glyph, const QColor &tint, const QString &title,
    const QString &subtitle, std::function<void()> onTap, QWidget *parent)
    : SettingsRow(parent)
{
    setUp(glyph, tint, title, subtitle);
    // Added before the arrow, so a trailing widget always stands to its left, whenever
    // setTrailing() supplies it.
    m_trailingBox = new QHBoxLayout;
    m_trailingBox->setContentsMargins(0, 0, 0, 0);
    m_row->addLayout(m_trailingBox);
    auto *arrow = new QLabel(this);
    arrow->setFixedSize(18, 18);
    arrow->setPixmap(ui::IconSet::pixmap(
        QStringLiteral("chevron_right"), 18, st::white(100), devicePixelRatioF()));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(arrow, 0, Qt::AlignVCenter);
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

// Takes ownership of the widget by making it a child of the row; nullptr just removes the current
// one. Do not pass the current widget again, since it is already due for deletion by then.
void SettingsTile::setTrailing(QWidget *trailing)
{
    if (m_trailing) {
        m_trailingBox->removeWidget(m_trailing);
        // Leaving the layout does not hide a widget, and deleteLater() waits for the event loop,
        // so without this the old one would still show beside the new.
        m_trailing->hide();
        m_trailing->deleteLater();
    }
    m_trailing = trailing;
    if (trailing) {
        trailing->setParent(this);
        trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_trailingBox->addWidget(trailing, 0, Qt::AlignVCenter);
        trailing->show();
    }
}

SettingsSwitch::SettingsSwitch(bool value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setFixedSize(44, 24);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsSwitch::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_value ? st::accent : st::white(40));
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // At 44 by 24 the knob is 18 wide, with a margin of 3: its left edge is at 23 when on (44 - 18
    // - 3) and at 3 when off.
    const double knob = height() - 6;
    const double x = m_value ? width() - knob - 3 : 3;
    painter.setBrush(ui::style::white(255));
    painter.drawEllipse(QRectF(x, 3, knob, knob));
}

SettingsSwitchTile::SettingsSwitchTile(QString glyph, const QColor &tint, const QString &title,
    const QString &subtitle, bool value, std::function<void(bool)> onChange, bool comingSoon,
    QWidget *parent)
    : SettingsRow(parent)
    , m_onChange(std::move(onChange))
    , m_comingSoon(comingSoon)
{
    setUp(glyph, tint, title, subtitle);
    m_switch = new SettingsSwitch(value, this);
    m_row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // The button keeps no checked state of its own; m_switch alone holds the value.
    setCheckable(false);
    if (comingSoon) {
        auto *badge = new QLabel(QStringLiteral("COMING SOON"), this);
        badge->setObjectName(QStringLiteral("comingSoonBadge"));
        badge->setStyleSheet(
            QStringLiteral("#comingSoonBadge { background: %1; color: %2; border-radius: %3px; "
                           "padding: 2px 6px; font-size: %4px; font-weight: 700; }")
                .arg(st::css(st::accentTint), st::css(st::accentPale))
                .arg(st::radiusBadge)
                .arg(st::textTiny));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Index 1 lies between the title and the stretch, so the badge sits right after the text.
        m_titleLine->insertWidget(1, badge, 0, Qt::AlignVCenter);
        m_title->setStyleSheet(st::textStyleSheet(st::white(110), st::textLarge, 600));
        m_subtitle->setStyleSheet(st::textStyleSheet(st::white(70), st::textSmall));
        auto *dim = new QGraphicsOpacityEffect(m_switch);
        dim->setOpacity(0.3);
        m_switch->setGraphicsEffect(dim);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        // Together with the return before connect(), this leaves a click on a coming-soon row
        // without effect.
        m_onChange = nullptr;
        return;
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onChange) {
            // The copy keeps the function alive should the callback destroy this row, so no member
            // may be used after the call.
            auto change = m_onChange;
            change(!m_switch->value());
        }
    });
}

// Does not call m_onChange, so the owner can use it inside its own handler without a loop.
void SettingsSwitchTile::setValue(bool value)
{
    m_switch->setValue(value);
}

bool SettingsSwitchTile::value() const
{
    return m_switch->value();
}

} // namespace navro::settings
