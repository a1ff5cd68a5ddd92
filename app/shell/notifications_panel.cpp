/*
 * Builds a small card with a title, a fixed message and a button inside a widget that takes the
 * window's size. Resizing places the card from the stored PanelArgs, which also hold the two
 * callbacks: one for the button, one for a press outside the card. The panel does not close
 * itself; it only asks through the callback.
 */
#include "app/shell/notifications_panel.h"

#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace navro::shell {

NotificationsPanel::NotificationsPanel(const ShellScreens::PanelArgs &args, QWidget *window)
    : QWidget(window)
    , m_args(args)
    , m_card(new QFrame(this))
{
    m_card->setObjectName(QStringLiteral("notificationsPanelCard"));
    // The object name has to be set before this, because the card's rule is built from it. The
    // added rule keeps the labels free of a fill and border.
    m_card->setStyleSheet(ui::style::popoverCardStyleSheet(m_card->objectName())
        + QStringLiteral("QLabel { background: transparent; border: none; }"));
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Notifications"), m_card);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                             .arg(ui::style::css(ui::style::primaryText))
                             .arg(ui::style::textHeading));
    auto *empty = new QLabel(QStringLiteral("You're all caught up."), m_card);
    empty->setStyleSheet(ui::style::textStyleSheet(ui::style::white(115), ui::style::textSmall));
    auto *seeAll = new QPushButton(QStringLiteral("See all"), m_card);
    seeAll->setCursor(Qt::PointingHandCursor);
    // The unfocused button already has a transparent 1 px border, so the focus colour appears
    // without moving the text. The first arg call fills %1 and %2 together, the next two fill %3
    // and %4.
    seeAll->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; background: transparent; border: 1px solid transparent;"
            " border-radius: %3px; padding: 2px 6px; font-size: %4px; font-weight: 600;"
            " text-align: right; }"
            "QPushButton:focus { border: 1px solid %2; }")
            .arg(ui::style::css(ui::style::accent), ui::style::css(ui::style::accentLight))
            .arg(ui::style::radiusBadge)
            .arg(ui::style::textSmall));
    seeAll->setFocusPolicy(Qt::TabFocus);
    seeAll->setAutoDefault(true); // Enter presses it, as Space does
    connect(seeAll, &QPushButton::clicked, this, [this] {
        // Both callbacks in the arguments are optional and tested before use.
        if (m_args.seeAll)
            m_args.seeAll();
    });
    layout->addWidget(title);
    layout->addWidget(empty);
    layout->addWidget(seeAll, 0, Qt::AlignRight);
    if (window)
        setGeometry(window->rect());
}

QRect NotificationsPanel::cardGeometry() const
{
    return m_card->geometry();
}

void NotificationsPanel::mousePressEvent(QMouseEvent *event)
{
    // A press on a bare part of the card reaches this handler too, because the frame leaves it
    // unhandled; the geometry test keeps it from closing the panel. Nothing is touched after the
    // callback runs.
    if (!m_card->geometry().contains(event->position().toPoint()) && m_args.close) {
        event->accept();
        m_args.close();
    }
}

void NotificationsPanel::resizeEvent(QResizeEvent *)
{
    placeCard();
}

void NotificationsPanel::placeCard()
{
    const int w = 380;
    const double room
        = ShellScreens::cardRoom(height(), m_args.bottom, m_args.maxHeight, m_args.ceiling);
    // The card takes its natural height unless the room is smaller, and grows upwards from a fixed
    // bottom edge. In a panel 800 high with bottom 60 and a natural height of 140 that fits, the
    // edge is at 740 and the top at 600.
    const int h = qMin(int(room), m_card->sizeHint().height());
    const int bottomEdge = height() - int(m_args.bottom);
    m_card->setGeometry(int(m_args.left), bottomEdge - h, w, h);
}

} // namespace navro::shell
