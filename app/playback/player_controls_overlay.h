#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QSpacerItem;
class QGraphicsOpacityEffect;

namespace navro {
class PlayerController;
}

namespace navro::ui {
class Tween;
}

namespace navro::playback {

class PlayerIconButton;

// The overlay controls over the video: the top bar (back, title, year, subtitle settings,
// fullscreen), the centre row (replay 10, play/pause, forward 10) and the bottom band (clocks and
// seek bar; subtitles, speed, mute and volume). Its opacity follows the controls animation. In
// full screen the back button fades out and ignores the pointer, and the gap after it goes.
class PlayerControlsOverlay : public QWidget
{
    Q_OBJECT
public:
    PlayerControlsOverlay(PlayerController *controller, QWidget *parent = nullptr);
    void refresh();
    void animate(bool forward);
    // The height of the bottom band (seek bar and the row under it) from the overlay's bottom
    // edge: what the subtitle keeps clear of while the controls show.
    int bottomBandHeight();
    // `text` on at most `maxLines` lines of `width` in `font`, the last one ending in "…" when the
    // text does not fit.
    static QString elideToLines(const QString &text, const QFont &font, int width, int maxLines);

signals:
    void backRequested();
    void subtitleSettingsRequested();
    void subtitlesDialogRequested();
    void speedDialogRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlayerController *m_controller;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    ui::Tween *m_fade = nullptr;
    PlayerIconButton *m_back = nullptr;
    ui::Tween *m_backFade = nullptr;
    QSpacerItem *m_cornerGap = nullptr;
    QSpacerItem *m_backGap = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_year = nullptr;
    PlayerIconButton *m_tune = nullptr;
    PlayerIconButton *m_fullscreen = nullptr;
    PlayerIconButton *m_replay = nullptr;
    PlayerIconButton *m_playPause = nullptr;
    PlayerIconButton *m_forward = nullptr;
    QLabel *m_positionLabel = nullptr;
    QSlider *m_seek = nullptr;
    QLabel *m_durationLabel = nullptr;
    PlayerIconButton *m_subtitles = nullptr;
    QLabel *m_subtitleLabel = nullptr;
    PlayerIconButton *m_speed = nullptr;
    QLabel *m_speedLabel = nullptr;
    PlayerIconButton *m_mute = nullptr;
    QSlider *m_volume = nullptr;
    bool m_fullscreenShown = false;
};

} // namespace navro::playback
