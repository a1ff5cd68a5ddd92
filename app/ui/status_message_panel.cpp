/*
 * Builds a centred column of icon disc, title, optional message and optional button, all within
 * the constructor. What was left out stays a null pointer, and the accessors read their text back
 * from the labels instead of keeping copies. The two static functions build specialised panels and
 * return them as the base type, so callers need not know the derived classes.
 */
#include "app/ui/status_message_panel.h"

#include "app/ui/empty_filter_view.h"
#include "app/ui/error_state_view.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace navro::ui {

namespace {

// The 88 px disc holding the panel's icon.
class IconDisc : public QWidget
{
public:
    IconDisc(QString icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    {
        setFixedSize(88, 88);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::cardFill);
        p.drawEllipse(rect());
        // Centres the 36 px icon in the disc: (88 - 36) / 2 = 26 on each side.
        IconSet::paint(p, m_icon, QRectF(26, 26, 36, 36), style::whiteF(0.3));
    }

private:
    QString m_icon;
};

} // namespace

const QString StatusMessagePanel::defaultErrorTitle = QStringLiteral("Something went wrong");
const QString StatusMessagePanel::defaultErrorMessage
    = QStringLiteral("We could not reach Navro. Check your connection and try again.");

StatusMessagePanel::StatusMessagePanel(QString icon, const QString &title,
    std::optional<QString> message, std::optional<QString> actionLabel,
    std::function<void()> onAction, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(this);
    column->setMaximumWidth(420);
    // As wide as it may be (up to 420) before the stretches on either side take the rest: its
    // wrapped lines are not squeezed into the width of its button.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addStretch(1);
    // In a row 1000 px wide the column stops at 420 and the stretches share the other 580, 290 on
    // each side.
    outer->addWidget(column, 1000);
    outer->addStretch(1);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // Pairs with the stretch at the end of the column to centre the content vertically.
    layout->addStretch();
    layout->addWidget(new IconDisc(icon, column), 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    m_title = new QLabel(title, column);
    // Plain text shows any markup in the caller's string literally, where QLabel would otherwise
    // detect and render rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: 600;"
                                          " letter-spacing: -0.1px;")
                               .arg(style::textTitle));
    layout->addWidget(m_title);
    // An empty string counts as no message: neither the gap nor the label is added, and m_message
    // stays null.
    if (message && !message->isEmpty()) {
        layout->addSpacing(8);
        m_message = new QLabel(*message, column);
        m_message->setTextFormat(Qt::PlainText);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        m_message->setStyleSheet(style::textStyleSheet(style::white(150), style::textLarge));
        layout->addWidget(m_message);
    }
    // A label without a callback, or the reverse, leaves m_button null, and actionButton() then
    // returns null.
    if (actionLabel && onAction) {
        layout->addSpacing(24);
        m_button = new PrimaryActionButton(*actionLabel, std::move(onAction), column);
        layout->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
}

StatusMessagePanel *StatusMessagePanel::errorState(std::function<void()> onRetry,
    std::optional<QString> message, std::optional<QString> title, QWidget *parent)
{
    return new ErrorStateView(std::move(onRetry), std::move(message), std::move(title), parent);
}

StatusMessagePanel *StatusMessagePanel::emptyFilter(
    QString icon, std::function<void()> onReset, const QString &title, QWidget *parent)
{
    return new EmptyFilterView(icon, std::move(onReset), title, parent);
}

QString StatusMessagePanel::title() const
{
    return m_title->text();
}

QString StatusMessagePanel::message() const
{
    // The label exists only when the constructor was given a message that is not empty.
    return m_message ? m_message->text() : QString();
}

} // namespace navro::ui
