#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>

namespace navro::ui {

// A 30 x 30 icon button with a tooltip: the 20 px icon in mid grey (enabled) or the muted grey
// (disabled); taps reach onTap only when enabled; the tooltip shows either way.
class TooltipIconButton : public QWidget
{
    Q_OBJECT
public:
    TooltipIconButton(QString icon, const QString &tooltip, bool enabled,
        std::function<void()> onTap, QWidget *parent = nullptr);
    void setActive(bool enabled);
    bool isActive() const { return m_enabled; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    bool m_enabled;
    std::function<void()> m_onTap;
};

} // namespace navro::ui
