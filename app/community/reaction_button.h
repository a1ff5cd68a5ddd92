#pragma once

#include "app/ui/icon_set.h"

#include <QColor>
#include <QWidget>
#include <functional>

namespace navro::community {

class HoverFade;

// One control of the reaction and action bars: an icon and a label. `plain` is the action bar's
// look (grey, the active colour when active, white at 30 % when disabled, a faint hover fill);
// `boxed` the reaction bar's (the active one on a tinted fill with a tinted border). Hover
// changes fade over the hover duration.
class ReactionButton : public QWidget
{
    Q_OBJECT
public:
    enum class Look { plain, boxed };

    ReactionButton(Look look, QString icon, double iconSize, int fontPx, QColor activeColour,
        std::function<void()> onTap, QWidget *parent = nullptr);

    void setIcon(QString icon);
    void setLabel(const QString &label);
    void setActive(bool active);
    void setTapEnabled(bool enabled);
    QString label() const { return m_label; }
    bool isActive() const { return m_active; }
    bool isTapEnabled() const { return m_enabled; }
    // The colour of the icon and label as drawn now (without the hover blend).
    QColor contentColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateCursor();

    Look m_look;
    QString m_icon;
    double m_iconSize;
    int m_fontPx;
    QColor m_activeColour;
    std::function<void()> m_onTap;
    QString m_label;
    bool m_active = false;
    bool m_enabled = true;
    bool m_hovered = false;
    HoverFade *m_hover;
};

} // namespace navro::community
