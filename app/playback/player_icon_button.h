#pragma once

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QAbstractButton>
#include <QColor>

namespace navro::playback {

// A round or square icon button of the player's controls. It takes no keyboard focus unless
// given a focus policy; one that takes it draws a focus ring and presses on Enter as on Space.
class PlayerIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look
    {
        int size = 40;
        int iconSize = 24;
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        double radius = -1; // negative: round
    };
    PlayerIconButton(QString icon, Look look, const QString &tooltip, QWidget *parent = nullptr);
    void setIcon(QString icon);
    void setIconColour(const QColor &colour);
    // How opaque the whole button is drawn (1 by default); it fades with it.
    void setContentOpacity(double opacity);
    double contentOpacity() const { return m_opacity; }
    QString playerIcon() const { return m_icon; }
    QSize sizeHint() const override { return QSize(m_look.size, m_look.size); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_icon;
    Look m_look;
    QColor m_iconColour = ui::style::white(255);
    double m_opacity = 1.0;
};

} // namespace navro::playback
