/*
 * Draws the player's controls in bands (top bar, centre row, seek row and button row) over a
 * shade, and keeps them in step with a PlayerController. Input goes one way: clicks and slider
 * moves call the controller, or leave as signals (back, subtitles, subtitle settings, speed) for
 * the owner to answer. State comes back the other way: changed() runs refresh(), which copies the
 * controller's fields into the widgets with slider signals blocked, so a redraw is not mistaken
 * for input. The controller is used without a null check, so it must exist from construction on.
 */
#include "app/playback/player_controls_overlay.h"

#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_icon_button.h"
#include "app/ui/jump_slider.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/tween.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace navro::playback {

namespace {

using us = std::chrono::microseconds;

// The text is plain, so markup characters in it show as they are. The colour goes in through the
// palette, which is also where setColour() later changes it.
QLabel *label(QWidget *parent, int px, QColor colour, int weight = 400)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

// Changes colour and weight together and leaves the pixel size from label() alone, because it
// edits copies of the label's current palette and font.
void setColour(QLabel *l, QColor colour, int weight)
{
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    QFont f = l->font();
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
}

// The title: at most two lines, the second ending in "…" when the title needs more.
class TitleLabel : public QLabel
{
public:
    explicit TitleLabel(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The row gives it the room between the back button and the buttons on the right.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // refresh() passes the title on each change of the controller, so an unchanged title returns
    // before any text layout is done. The accessible name keeps the whole title even when the
    // visible one is cut. The font has to be set before the first text, as a later font change
    // does not run relayout().
    void setFullText(const QString &text)
    {
        if (text == m_full)
            return;
        m_full = text;
        setAccessibleName(text);
        relayout();
    }

protected:
    // A new width moves the line breaks, so the cut is worked out again from the full title.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        relayout();
    }

private:
    void relayout()
    {
        // Starts from m_full, not text(), so a title cut in a narrow window grows back in a wide
        // one. The width is at least 1 because the label may not have been laid out yet.
        const QString shown
            = PlayerControlsOverlay::elideToLines(m_full, font(), std::max(1, width()), 2);
        if (shown != text())
            setText(shown);
        // The height follows the lines shown: one line break gives 2 × the line spacing, an empty
        // title still one line. Setting it can bring another resizeEvent(), which settles because
        // the same width gives the same text and height.
        setFixedHeight(int(shown.count(QLatin1Char('\n')) + 1) * fontMetrics().lineSpacing());
    }

    // The uncut title; text() holds the cut version with its line breaks.
    QString m_full;
};

// Styles the slider passed as made, or a new horizontal one when made is null; parent is used just
// in that second case. The thumb is doubled for the style sheet, so 6 becomes 12. Without focus,
// the slider leaves the arrow keys to the screen.
QSlider *slider(
    QWidget *parent, int track, int thumb, QColor active, QColor rest, QSlider *made = nullptr)
{
    auto *s = made ? made : new QSlider(Qt::Horizontal, parent);
    s->setFocusPolicy(Qt::NoFocus);
    s->setCursor(Qt::PointingHandCursor);
    s->setStyleSheet(ui::style::sliderStyleSheet(track, thumb * 2, active, rest));
    return s;
}

// How far below the overlay's top margin the top-right buttons start while the window buttons
// (32 px high, over the page's top edge) show.
constexpr int windowButtonsClearance = 16;

} // namespace

PlayerControlsOverlay::PlayerControlsOverlay(PlayerController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The effect sits on the overlay itself, so its shade and all its child widgets fade together.
    // Fading changes opacity alone: it neither hides nor disables the buttons.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_fade = new ui::Tween(1.0, style::controlsFadeMs, QEasingCurve(QEasingCurve::Linear), this,
        [this] { m_opacity->setOpacity(m_fade->value()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);

    // Top bar
    auto *top = new QHBoxLayout;
    m_back = new PlayerIconButton(QStringLiteral("arrow_back"),
        {40, 20, ui::style::white(13), ui::style::white(13), 10}, QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("playerBackButton"));
    connect(m_back, &QAbstractButton::clicked, this, &PlayerControlsOverlay::backRequested);
    // The back button has a fade of its own, on top of the overlay's, because it goes away in full
    // screen while the other controls stay.
    m_backFade = new ui::Tween(1.0, style::backButtonFadeMs, QEasingCurve(QEasingCurve::Linear),
        this, [this] { m_back->setContentOpacity(m_backFade->value()); });
    top->addWidget(m_back, 0, Qt::AlignTop);
    // Kept as a member, like m_cornerGap, so that refresh() can close and reopen it when full
    // screen changes.
    m_backGap = new QSpacerItem(style::backButtonGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    top->addSpacerItem(m_backGap);
    // Gaps are set one by one: the one after the back button goes in full screen.
    top->setSpacing(0);
    auto *titles = new QVBoxLayout;
    auto *title = new TitleLabel(this);
    title->setObjectName(QStringLiteral("playerTitle"));
    title->setFont(ui::text::playerTitle.font(title->font()));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, ui::style::primaryText);
    title->setPalette(titlePalette);
    m_title = title;
    m_year = label(this, ui::style::textLarge, ui::style::whiteF(0.6));
    titles->addWidget(m_title);
    titles->addWidget(m_year);
    // The stretch of 1 gives the titles the width left over in the bar, which then decides where
    // the title is cut.
    top->addLayout(titles, 1);
    m_tune = new PlayerIconButton(
        QStringLiteral("tune"), {40, 22}, QStringLiteral("Subtitle Settings"), this);
    connect(
        m_tune, &QAbstractButton::clicked, this, &PlayerControlsOverlay::subtitleSettingsRequested);
    m_fullscreen = new PlayerIconButton(
        QStringLiteral("fullscreen"), {40, 22}, QStringLiteral("Fullscreen"), this);
    connect(m_fullscreen, &QAbstractButton::clicked, this,
        [this] { m_controller->toggleFullscreen(); });
    top->addSpacing(12);
    // Outside full screen the window's own buttons (minimise, maximise, close) sit over the
    // top-right corner: the two buttons there start below them, so no click meant for one lands
    // on the other.
    auto *corner = new QVBoxLayout;
    corner->setSpacing(0);
    m_cornerGap
        = new QSpacerItem(0, windowButtonsClearance, QSizePolicy::Minimum, QSizePolicy::Fixed);
    corner->addSpacerItem(m_cornerGap);
    auto *cornerButtons = new QHBoxLayout;
    cornerButtons->setSpacing(6);
    cornerButtons->addWidget(m_tune);
    cornerButtons->addWidget(m_fullscreen);
    corner->addLayout(cornerButtons);
    top->addLayout(corner);
    top->setAlignment(corner, Qt::AlignTop);
    column->addLayout(top);
    // This stretch and the equal one after the centre row share the spare height, holding the top
    // bar up and the bottom rows down.
    column->addStretch(1);

    // Centre row
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    m_replay = new PlayerIconButton(QStringLiteral("replay_10"), {56, 36, style::seekButtonFill},
        QStringLiteral("Back 10 seconds"), this);
    connect(m_replay, &QAbstractButton::clicked, this, [this] {
        // Stops at the start: from 4 s the target would be -6 s, so the seek goes to 0.
        const us target = m_controller->position - std::chrono::seconds(10);
        m_controller->seekTo(target < us(0) ? us(0) : target);
    });
    m_playPause = new PlayerIconButton(QStringLiteral("play_arrow"),
        {80, 48, ui::style::white(26), ui::style::white(51)}, QStringLiteral("Play"), this);
    connect(
        m_playPause, &QAbstractButton::clicked, this, [this] { m_controller->togglePlayPause(); });
    m_forward = new PlayerIconButton(QStringLiteral("forward_10"), {56, 36, style::seekButtonFill},
        QStringLiteral("Forward 10 seconds"), this);
    connect(m_forward, &QAbstractButton::clicked, this, [this] {
        // Stops at the end once the duration is known: at 55 s of 60 s the target 65 s becomes 60
        // s. While the duration is still 0 there is no cap, or each press would jump to the start.
        us target = m_controller->position + std::chrono::seconds(10);
        if (m_controller->duration > us(0) && m_controller->duration < target)
            target = m_controller->duration;
        m_controller->seekTo(target);
    });
    centre->addWidget(m_replay);
    centre->addSpacing(32);
    centre->addWidget(m_playPause);
    centre->addSpacing(32);
    centre->addWidget(m_forward);
    centre->addStretch(1);
    column->addLayout(centre);
    column->addStretch(1);

    // Bottom band
    auto *seekRow = new QHBoxLayout;
    m_positionLabel = label(this, ui::style::textLarge, ui::style::primaryText);
    // Tabular figures: a fixed width for the changing clock.
    m_positionLabel->setMinimumWidth(
        m_positionLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
    m_seek = slider(this, 4, 6, style::violet, ui::style::white(51), new ui::JumpSlider(this));
    m_seek->setObjectName(QStringLiteral("playerSeekBar"));
    // An empty range holds the thumb at 0 until refresh() sees a duration.
    m_seek->setRange(0, 0);
    // Holding the thumb still sends no moves, so the hide timer is stopped on the press itself.
    connect(m_seek, &QSlider::sliderPressed, this, [this] { m_controller->cancelHideTimer(); });
    // The value is the position in milliseconds.
    connect(m_seek, &QSlider::sliderMoved, this, [this](int ms) {
        // Seeks on each move of the drag, not just on release: a value of 90000 seeks to 90 s.
        m_controller->seekTo(std::chrono::milliseconds(ms));
        // The controls stay while the thumb is held (seeking shows them and restarts their
        // timer); letting go restarts it.
        if (m_seek->isSliderDown())
            m_controller->cancelHideTimer();
    });
    connect(m_seek, &QSlider::sliderReleased, this, [this] { m_controller->restartHideTimer(); });
    m_durationLabel = label(this, ui::style::textLarge, ui::style::whiteF(0.7));
    seekRow->addWidget(m_positionLabel);
    seekRow->addSpacing(12);
    seekRow->addWidget(m_seek, 1);
    seekRow->addSpacing(12);
    seekRow->addWidget(m_durationLabel);
    column->addLayout(seekRow);

    auto *buttons = new QHBoxLayout;
    m_subtitles = new PlayerIconButton(
        QStringLiteral("subtitles"), {40, 22}, QStringLiteral("Subtitles"), this);
    connect(m_subtitles, &QAbstractButton::clicked, this,
        &PlayerControlsOverlay::subtitlesDialogRequested);
    m_subtitleLabel = label(this, ui::style::textLarge, ui::style::whiteF(0.7), 500);
    m_speed = new PlayerIconButton(
        QStringLiteral("speed"), {40, 22}, QStringLiteral("Playback Speed"), this);
    connect(m_speed, &QAbstractButton::clicked, this, &PlayerControlsOverlay::speedDialogRequested);
    m_speedLabel = label(this, ui::style::textLarge, ui::style::whiteF(0.7), 500);
    m_mute
        = new PlayerIconButton(QStringLiteral("volume_up"), {40, 22}, QStringLiteral("Mute"), this);
    connect(m_mute, &QAbstractButton::clicked, this, [this] { m_controller->toggleMute(); });
    m_volume
        = slider(this, 3, 6, ui::style::white(255), ui::style::white(51), new ui::JumpSlider(this));
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(100);
    // The comparison is in whole percent, so a volume of 0.504 counts as 50 and a slider arriving
    // at 50 does not overwrite it with 0.5.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        if (qRound(m_controller->volume * 100) != value)
            m_controller->setVolume(value / 100.0);
    });
    buttons->addWidget(m_subtitles);
    buttons->addWidget(m_subtitleLabel);
    buttons->addSpacing(16);
    buttons->addWidget(m_speed);
    buttons->addWidget(m_speedLabel);
    buttons->addStretch(1);
    buttons->addWidget(m_mute);
    buttons->addWidget(m_volume);
    column->addLayout(buttons);

    // Tab reaches the buttons, in the order they show; a click never takes the focus from the
    // screen (Space and the arrows stay with it until the user tabs in). A button that takes the
    // focus brings the controls up.
    for (PlayerIconButton *button : findChildren<PlayerIconButton *>()) {
        // The search covers buttons that already exist, so one created after this loop gets
        // neither the focus policy nor the filter. Tab follows the order of creation, so create
        // new buttons in the order they show.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
    }

    // The refresh() call that follows fills the widgets from the current state without waiting for
    // a first change. It touches nearly all the members, so it has to come after they are built.
    connect(controller, &PlayerController::changed, this, &PlayerControlsOverlay::refresh);
    refresh();
}

// Just watches: the event goes on to the base class, so the button still takes the focus as usual.
bool PlayerControlsOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && qobject_cast<PlayerIconButton *>(watched))
        m_controller->showControls();
    return QWidget::eventFilter(watched, event);
}

// Has no effect on the controller's controlsVisible; the caller keeps the two in step.
void PlayerControlsOverlay::animate(bool forward)
{
    m_fade->animateTo(forward ? 1.0 : 0.0);
}

void PlayerControlsOverlay::refresh()
{
    const PlayerController &c = *m_controller;
    // The full screen changes are made once per switch. Without this check, each position update
    // would start the back button's fade and the layout work again.
    if (c.fullscreen != m_fullscreenShown) {
        m_fullscreenShown = c.fullscreen;
        m_backFade->animateTo(c.fullscreen ? 0.0 : 1.0);
        // The faded button is not hidden and keeps its slot in the bar, so the mouse has to be
        // told to pass through it.
        m_back->setAttribute(Qt::WA_TransparentForMouseEvents, c.fullscreen);
        // Faded out, it is no stop for Tab either.
        m_back->setFocusPolicy(c.fullscreen ? Qt::NoFocus : Qt::TabFocus);
        m_backGap->changeSize(
            c.fullscreen ? 0 : style::backButtonGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_cornerGap->changeSize(
            0, c.fullscreen ? 0 : windowButtonsClearance, QSizePolicy::Minimum, QSizePolicy::Fixed);
        // changeSize() on a spacer already in a layout takes effect only after the layout is
        // invalidated.
        if (layout())
            layout()->invalidate();
    }
    // The cast holds because the constructor puts a TitleLabel, and nothing else, in m_title.
    static_cast<TitleLabel *>(m_title)->setFullText(c.titleText());
    const std::optional<QString> year = c.yearText();
    // Without a year the label is hidden rather than left empty, so it takes no height under the
    // title.
    m_year->setVisible(year.has_value());
    m_year->setText(year.value_or(QString()));
    m_fullscreen->setIcon(
        c.fullscreen ? QStringLiteral("fullscreen_exit") : QStringLiteral("fullscreen"));
    m_playPause->setIcon(c.playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"));
    m_playPause->setToolTip(c.playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_positionLabel->setText(PlayerController::formatPlaybackClock(c.position));
    m_durationLabel->setText(PlayerController::formatPlaybackClock(c.duration));
    {
        // Whole milliseconds; a duration under 1 ms leaves the bar at 0.
        constexpr qint64 most = std::numeric_limits<int>::max();
        // Microseconds become milliseconds: 90,500,000 gives 90,500. The cap is there because
        // QSlider works in int, which ends at about 24.8 days in milliseconds.
        const int d = int(std::min<qint64>(c.duration.count() / 1000, most));
        const qint64 p = c.position.count() / 1000;
        // A new range can clamp the value while the thumb is held, and Qt would report that as a
        // slider move. Blocked, it does not turn into a seek.
        const QSignalBlocker block(m_seek);
        if (m_seek->maximum() != std::max(d, 0))
            m_seek->setRange(0, std::max(d, 0));
        // A held thumb belongs to the user, so playback does not pull it away. Otherwise the
        // position is kept inside the bar: 91,000 of 90,500 shows as 90,500. The test for d < 1
        // also keeps std::clamp from getting an upper bound below its lower one.
        if (!m_seek->isSliderDown())
            m_seek->setValue(d < 1 ? 0 : int(std::clamp(p, qint64(0), qint64(d))));
    }
    m_subtitles->setEnabled(c.subtitlesReady);
    m_subtitles->setIcon(
        c.subtitlesReady ? QStringLiteral("subtitles") : QStringLiteral("hourglass_empty"));
    // Three states, matched by the label below: dimmed until the subtitles are ready, violet when
    // on, white when off. Not being ready wins over being on.
    m_subtitles->setIconColour(!c.subtitlesReady ? ui::style::whiteF(0.5)
            : c.subtitlesOn                      ? style::violet
                                                 : ui::style::white(255));
    m_subtitleLabel->setText(c.subtitleLabel());
    if (!c.subtitlesReady)
        setColour(m_subtitleLabel, ui::style::whiteF(0.5), 500);
    else if (c.subtitlesOn)
        setColour(m_subtitleLabel, style::violet, 600);
    else
        setColour(m_subtitleLabel, ui::style::whiteF(0.7), 500);
    m_speedLabel->setText(PlayerController::speedLabel(c.speed));
    // Follows the muted flag alone; a volume of 0 without it still shows volume_up.
    m_mute->setIcon(c.muted ? QStringLiteral("volume_off") : QStringLiteral("volume_up"));
    {
        // Moving the slider to the controller's volume, such as 0.37 to 37, must not come back as
        // a setVolume() call.
        const QSignalBlocker block(m_volume);
        m_volume->setValue(qRound(c.volume * 100));
    }
}

// The distance from the top of the seek row to the overlay's bottom edge, including the bottom
// margin: with a height of 720 and the row starting at 640 it is 80. Pending layout changes are
// applied first, or the geometry could be out of date. The smallest top counts because the labels
// and the slider may differ in height.
int PlayerControlsOverlay::bottomBandHeight()
{
    if (layout())
        layout()->activate();
    const int top = std::min({m_positionLabel->geometry().top(), m_seek->geometry().top(),
        m_durationLabel->geometry().top()});
    return std::max(0, height() - top);
}

// Breaks the text with QTextLayout and joins the lines with line breaks, which relayout() counts.
// With maxLines 2, the first line is taken as laid out and the second gets all the remaining text,
// cut to the width. Text that fits on one line ends the loop after that line. A maxLines of 1 or
// less gives a single cut line.
QString PlayerControlsOverlay::elideToLines(
    const QString &text, const QFont &font, int width, int maxLines)
{
    QString flat = text;
    // Line breaks in the text itself become spaces, so those in the result are just the ones added
    // by the join.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF metrics(font);
    QStringList lines;
    QTextLayout layout(flat, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before textLength() is read, since it decides how much text the
        // line takes.
        line.setLineWidth(width);
        if (lines.size() + 1 >= maxLines) {
            // The last line takes the rest of the text, cut with an ellipsis when it is longer.
            lines.append(
                metrics.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space left at the point where the line was broken.
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void PlayerControlsOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The shade is stretched over the full height, so a resize changes it everywhere and not just
    // in the newly exposed part.
    update();
}

// Darkens the top and bottom and leaves the middle to shadeClear: at a height of 1000 the top
// shade runs out at 300 and the bottom one begins at 700. Child widgets are painted after this, so
// the controls lie over the shade.
void PlayerControlsOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0.0, style::shadeTop);
    shade.setColorAt(0.3, style::shadeClear);
    shade.setColorAt(0.7, style::shadeClear);
    shade.setColorAt(1.0, style::shadeBottom);
    p.fillRect(rect(), shade);
}

} // namespace navro::playback
