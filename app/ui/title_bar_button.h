#pragma once

#include "app/ui/icon_set.h"

#include <QTimer>
#include <QWidget>
#include <functional>

namespace navro::ui {

// One window button of the title bar: a hit area as tall as the title bar with a small glyph,
// filled in the close red (close) or faint white while hovered; no press highlight; its tooltip
// shows after the kit's tooltip delay.
class TitleBarButton : public QWidget
{
    Q_OBJECT
public:
    TitleBarButton(QString icon, const QString &tooltip, std::function<void()> action, bool isClose,
        QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isCloseButton() const { return m_close; }
    QString tooltipText() const { return m_tooltip; }
    // Hover state as the pointer would set it (tests and the gallery).
    void setHovered(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    QString m_tooltip;
    std::function<void()> m_action;
    bool m_close;
    bool m_hovered = false;
    QTimer m_tooltipTimer;
};

} // namespace navro::ui
