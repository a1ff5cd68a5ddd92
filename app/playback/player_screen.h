#pragma once

#include "app/playback/player_environment.h"
#include "app/playback/player_launch_request.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace navro {

class Player;
class PlayerController;
class QtPlayerScheduler;

namespace playback {
class PlayerControlsOverlay;
class PlayerVideoLayers;
} // namespace playback

// The full-window player: shows PlayerController's state (loading, error, the embedded web
// player or the video with its layers and controls) and forwards keys, taps and dialogs to it.
// Closing the screen (deleting it) runs the controller's closing sequence. The mouse's back button
// anywhere on the screen acts as Escape; so does Escape while the embedded web player shows,
// whichever part of the web page has the focus (the page never sees it). Both wait while a
// dialog is open over the window.
class PlayerScreen : public QWidget
{
    Q_OBJECT
public:
    PlayerScreen(
        PlayerLaunchRequest request, PlayerEnvironment environment, QWidget *parent = nullptr);
    ~PlayerScreen() override;

    PlayerController *controller() const { return m_controller; }
    QWidget *videoView() const { return m_videoWidget; }
    // "loading", "error", "embed" or "video": what the body shows.
    QString bodyKind() const { return m_bodyKind; }
    void setUsername(const QString &username);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PlayerScreenInput;
    // The input the screen takes before its children (see the class comment); true when used.
    bool takeInput(QWidget *target, QEvent *event);
    void rebuild();
    void updateSubtitleFloor();
    void showBody(QWidget *body, const QString &kind);
    QWidget *buildLoadingView();
    QWidget *buildErrorView();
    QWidget *buildEmbedView();
    QWidget *buildVideoView();
    // Puts the current player's video surface under the layers of the video view.
    void attachVideoSurface();

    PlayerController *m_controller = nullptr;
    QtPlayerScheduler *m_scheduler = nullptr;
    QPointer<QWidget> m_loading;
    QPointer<QWidget> m_error;
    QPointer<QWidget> m_embed;
    QPointer<QWidget> m_video;
    QPointer<QWidget> m_videoWidget;
    // The player whose surface m_videoWidget is.
    QPointer<Player> m_videoPlayer;
    QPointer<playback::PlayerVideoLayers> m_layers;
    QPointer<playback::PlayerControlsOverlay> m_controls;
    QPointer<QWidget> m_errorMessage;
    QPointer<QWidget> m_embedBack;
    QString m_bodyKind;
    QString m_username;
    bool m_activityReported = false;
};

} // namespace navro
