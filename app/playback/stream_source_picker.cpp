/*
 * Lays out the stream chooser once, in the constructor: a header row, a thin line, and below them
 * either an empty-state panel or a scrolling column of tiles. Afterwards the picker handles
 * nothing itself; a tap or a close runs the caller's callback from within a child widget's
 * handler. Those handlers hold their own copies of the callbacks, so whatever the callbacks
 * capture must stay valid as long as the picker's widgets live. sizeHint() repeats the layout's
 * margins and heights as plain numbers and must change with them.
 */
#include "app/playback/stream_source_picker.h"

#include "app/playback/playback_style.h"
#include "app/playback/stream_source_tile.h"
#include "app/ui/icon_set.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::playback {

namespace {

// Lets the mouse through, so a press on the icon reaches the widget under it.
class IconBox : public QWidget
{
public:
    IconBox(QString icon, QColor colour, int size, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(icon)
        , m_colour(colour)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        ui::IconSet::paint(p, m_icon, rect(), m_colour);
    }

private:
    QString m_icon;
    QColor m_colour;
};

class CloseButton : public QToolButton
{
public:
    explicit CloseButton(QWidget *parent = nullptr)
        : QToolButton(parent)
    {
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Close (Esc)"));
        setAutoRaise(true);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter presses it, as Space does.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !event->isAutoRepeat()) {
            // animateClick() emits clicked a moment later, not within this call. Repeats from a
            // held Enter skip this branch, so one press closes once.
            animateClick();
            return;
        }
        QToolButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover alone gets the fill; keyboard focus adds the ring.
        if (underMouse() || hasFocus()) {
            p.setPen(hasFocus() ? QPen(ui::style::accentLight, ui::style::focusRingWidth)
                                : QPen(Qt::NoPen));
            p.setBrush(ui::style::white(20));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), ui::style::radiusCard,
                ui::style::radiusCard);
        }
        ui::IconSet::paint(p, QStringLiteral("close"), QRectF(rect()).adjusted(8, 8, -8, -8),
            ui::style::white(200));
    }
};

} // namespace

// `sources` is moved from before the body runs, so the body reads m_sources.
StreamSourcePicker::StreamSourcePicker(QList<StreamSource> sources,
    std::function<void(const StreamSource &)> onSelect, std::function<void()> onClose,
    QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("streamSourcePicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 14, 12, 14);
    row->setSpacing(10);
    row->addWidget(
        new IconBox(QStringLiteral("play_circle_outline"), style::violetLight, 22, header));
    auto *title = new QLabel(QStringLiteral("Choose stream"), header);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPixelSize(ui::style::textTitle);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(title, 1);
    auto *close = new CloseButton(header);
    connect(close, &QToolButton::clicked, this, [onClose] {
        // Calling an empty std::function throws, hence the test.
        if (onClose)
            onClose();
    });
    row->addWidget(close);
    column->addWidget(header);
    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::style::css(ui::style::faintFill)));
    column->addWidget(line);

    // With no sources the constructor ends here, and the panel's button runs the same onClose as
    // the header's.
    if (m_sources.isEmpty()) {
        auto *empty = new ui::StatusMessagePanel(QStringLiteral("wifi_off"),
            QStringLiteral("No streams for this title"),
            QStringLiteral("Servers are rotated regularly. Try again in a little while."),
            QStringLiteral("Close"), onClose, this);
        column->addWidget(empty, 1);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, which is why the horizontal bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from tile to tile, not to the list itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet()
        + QStringLiteral("QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget(scroll);
    auto *tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(12, 12, 12, 12);
    tiles->setSpacing(8);
    for (int i = 0; i < m_sources.size(); ++i) {
        // Each handler keeps its own copy of the source. onSelect receives a reference into that
        // copy, so a callback that needs the source after the tile is gone must copy it.
        const StreamSource source = m_sources.at(i);
        tiles->addWidget(new StreamSourceTile(
            source, i,
            [onSelect, source] {
                if (onSelect)
                    onSelect(source);
            },
            list));
    }
    // Takes up the spare height, so a short list stays at the top.
    tiles->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

QSize StreamSourcePicker::sizeHint() const
{
    if (m_sources.isEmpty())
        return QSize(style::pickerMaxWidth, 360);
    // Each tile counts as 62 plus the spacing of 8, and 24 is the list's top and bottom margins.
    // The 61 below is the header (14 + 32 + 14) and the line (1). Three sources give 3 * 70 + 24 =
    // 234, so a height of 295.
    const int tiles = int(m_sources.size()) * (62 + 8) + 24;
    return QSize(style::pickerMaxWidth, 61 + tiles);
}

} // namespace navro::playback
