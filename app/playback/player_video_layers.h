#pragma once

#include <QWidget>

namespace navro {
class PlayerController;
}

namespace navro::playback {

// The painted layers over the video that ignore the pointer: the subtitle text (drawn by the
// application, with a black outline), the watermark and the buffering shade with its mascot.
class PlayerVideoLayers : public QWidget
{
    Q_OBJECT
public:
    PlayerVideoLayers(PlayerController *controller, QWidget *parent = nullptr);
    void setUsername(const QString &username);
    // The subtitle's bottom edge stays at least `pixels` above the view's bottom (the controls'
    // bottom band while they show); 0 leaves it where its vertical position puts it.
    void setSubtitleFloor(int pixels);
    // "NAVRO" or "NAVRO  ·  @name".
    static QString watermarkText(const QString &username);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSubtitles(QPainter &p);
    void paintWatermark(QPainter &p);
    void paintBuffering(QPainter &p);
    PlayerController *m_controller;
    QString m_username;
    int m_subtitleFloor = 0;
};

// The loading mascot: the mascot picture, "LOADING" and an optional message.
void paintLoadingMascot(QPainter &p, QPointF centre, const QString &message);

} // namespace navro::playback
