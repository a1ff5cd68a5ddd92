#include "app/playback/player_controls_overlay.h"

#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_icon_button.h"
#include "app/ui/style.h"
#include "app/ui/tween.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace navro::playback {

namespace {

using us = std::chrono::microseconds;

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

void setColour(QLabel *l, QColor colour, int weight)
{
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    QFont f = l->font();
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
}

QSlider *slider(QWidget *parent, int track, int thumb, QColor active, QColor rest)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setFocusPolicy(Qt::NoFocus);
    s->setCursor(Qt::PointingHandCursor);
    s->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: %1px; background: %4; "
                                    "border-radius: %5px; }"
                                    "QSlider::sub-page:horizontal { background: %3; border-radius: "
                                    "%5px; }"
                                    "QSlider::handle:horizontal { background: %3; width: %2px; "
                                    "height: %2px; margin: -%6px 0; border-radius: %7px; }")
                         .arg(track)
                         .arg(thumb * 2)
                         .arg(active.name(QColor::HexArgb))
                         .arg(rest.name(QColor::HexArgb))
                         .arg(track / 2.0)
                         .arg(thumb - track / 2.0)
                         .arg(thumb));
    return s;
}

} // namespace

PlayerControlsOverlay::PlayerControlsOverlay(PlayerController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1.0);
    setGraphicsEffect(m_opacity);
    m_fade = new ui::Tween(1.0, style::controlsFadeMs, QEasingCurve(QEasingCurve::Linear), this,
        [this] { m_opacity->setOpacity(m_fade->value()); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);

    // Top bar
    auto *top = new QHBoxLayout;
    m_back = new PlayerIconButton(PlayerIcon::BackArrow,
        {40, 20, ui::style::white(13), ui::style::white(13), 10}, QStringLiteral("Back"), this);
    connect(m_back, &QAbstractButton::clicked, this, &PlayerControlsOverlay::backRequested);
    top->addWidget(m_back, 0, Qt::AlignTop);
    top->addSpacing(20);
    auto *titles = new QVBoxLayout;
    m_title = label(this, 20, Qt::white, 600);
    m_title->setWordWrap(true);
    m_title->setMaximumHeight(56);
    m_year = label(this, ui::style::textLarge, ui::style::whiteF(0.6));
    titles->addWidget(m_title);
    titles->addWidget(m_year);
    top->addLayout(titles, 1);
    m_tune = new PlayerIconButton(
        PlayerIcon::Tune, {40, 22}, QStringLiteral("Subtitle Settings"), this);
    connect(
        m_tune, &QAbstractButton::clicked, this, &PlayerControlsOverlay::subtitleSettingsRequested);
    m_fullscreen = new PlayerIconButton(
        PlayerIcon::Fullscreen, {40, 22}, QStringLiteral("Fullscreen"), this);
    connect(m_fullscreen, &QAbstractButton::clicked, this,
        [this] { m_controller->toggleFullscreen(); });
    top->addWidget(m_tune, 0, Qt::AlignTop);
    top->addWidget(m_fullscreen, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addStretch(1);

    // Centre row
    auto *centre = new QHBoxLayout;
    centre->addStretch(1);
    m_replay = new PlayerIconButton(PlayerIcon::Replay10, {56, 36, style::seekButtonFill},
        QStringLiteral("Back 10 seconds"), this);
    connect(m_replay, &QAbstractButton::clicked, this, [this] {
        const us target = m_controller->position - std::chrono::seconds(10);
        m_controller->seekTo(target < us(0) ? us(0) : target);
    });
    m_playPause = new PlayerIconButton(PlayerIcon::Play,
        {80, 48, ui::style::white(26), ui::style::white(51)}, QStringLiteral("Play"), this);
    connect(
        m_playPause, &QAbstractButton::clicked, this, [this] { m_controller->togglePlayPause(); });
    m_forward = new PlayerIconButton(PlayerIcon::Forward10, {56, 36, style::seekButtonFill},
        QStringLiteral("Forward 10 seconds"), this);
    connect(m_forward, &QAbstractButton::clicked, this, [this] {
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
    m_positionLabel = label(this, ui::style::textLarge, Qt::white);
    // Tabular figures: a fixed width for the changing clock.
    m_positionLabel->setMinimumWidth(
        m_positionLabel->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
    m_seek = slider(this, 4, 6, style::violet, ui::style::white(51));
    m_seek->setRange(0, 1000);
    connect(m_seek, &QSlider::sliderPressed, this, [this] {
        m_dragging = true;
        m_controller->cancelHideTimer();
    });
    connect(m_seek, &QSlider::sliderMoved, this, [this](int value) {
        const qint64 ms = m_controller->duration.count() / 1000;
        m_controller->seekTo(us(qRound64(value / 1000.0 * ms) * 1000));
    });
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        m_dragging = false;
        m_controller->restartHideTimer();
    });
    m_durationLabel = label(this, ui::style::textLarge, ui::style::whiteF(0.7));
    seekRow->addWidget(m_positionLabel);
    seekRow->addSpacing(12);
    seekRow->addWidget(m_seek, 1);
    seekRow->addSpacing(12);
    seekRow->addWidget(m_durationLabel);
    column->addLayout(seekRow);

    auto *buttons = new QHBoxLayout;
    m_subtitles
        = new PlayerIconButton(PlayerIcon::Subtitles, {40, 22}, QStringLiteral("Subtitles"), this);
    connect(m_subtitles, &QAbstractButton::clicked, this,
        &PlayerControlsOverlay::subtitlesDialogRequested);
    m_subtitleLabel = label(this, ui::style::textLarge, ui::style::whiteF(0.7), 500);
    m_speed
        = new PlayerIconButton(PlayerIcon::Speed, {40, 22}, QStringLiteral("Playback Speed"), this);
    connect(m_speed, &QAbstractButton::clicked, this, &PlayerControlsOverlay::speedDialogRequested);
    m_speedLabel = label(this, ui::style::textLarge, ui::style::whiteF(0.7), 500);
    m_mute = new PlayerIconButton(PlayerIcon::VolumeUp, {40, 22}, QStringLiteral("Mute"), this);
    connect(m_mute, &QAbstractButton::clicked, this, [this] { m_controller->toggleMute(); });
    m_volume = slider(this, 3, 6, Qt::white, ui::style::white(51));
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(100);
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

    connect(controller, &PlayerController::changed, this, &PlayerControlsOverlay::refresh);
    refresh();
}

void PlayerControlsOverlay::animate(bool forward)
{
    m_fade->animateTo(forward ? 1.0 : 0.0);
}

void PlayerControlsOverlay::refresh()
{
    const PlayerController &c = *m_controller;
    m_back->setVisible(!c.fullscreen);
    m_title->setText(c.titleText());
    const std::optional<QString> year = c.yearText();
    m_year->setVisible(year.has_value());
    m_year->setText(year.value_or(QString()));
    m_fullscreen->setIcon(c.fullscreen ? PlayerIcon::FullscreenExit : PlayerIcon::Fullscreen);
    m_playPause->setIcon(c.playing ? PlayerIcon::Pause : PlayerIcon::Play);
    m_playPause->setToolTip(c.playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_positionLabel->setText(PlayerController::formatPlaybackClock(c.position));
    m_durationLabel->setText(PlayerController::formatPlaybackClock(c.duration));
    if (!m_dragging) {
        const qint64 d = c.duration.count() / 1000;
        const qint64 p = c.position.count() / 1000;
        m_seek->setValue(d < 1 ? 0 : int(std::clamp(p * 1000 / d, qint64(0), qint64(1000))));
    }
    m_subtitles->setEnabled(c.subtitlesReady);
    m_subtitles->setIcon(c.subtitlesReady ? PlayerIcon::Subtitles : PlayerIcon::Hourglass);
    m_subtitles->setIconColour(!c.subtitlesReady ? ui::style::whiteF(0.5)
            : c.subtitlesOn                      ? style::violet
                                                 : QColor(Qt::white));
    m_subtitleLabel->setText(c.subtitleLabel());
    if (!c.subtitlesReady)
        setColour(m_subtitleLabel, ui::style::whiteF(0.5), 500);
    else if (c.subtitlesOn)
        setColour(m_subtitleLabel, style::violet, 600);
    else
        setColour(m_subtitleLabel, ui::style::whiteF(0.7), 500);
    m_speedLabel->setText(PlayerController::speedLabel(c.speed));
    m_mute->setIcon(c.muted ? PlayerIcon::VolumeOff : PlayerIcon::VolumeUp);
    {
        const QSignalBlocker block(m_volume);
        m_volume->setValue(qRound(c.volume * 100));
    }
}

void PlayerControlsOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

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
