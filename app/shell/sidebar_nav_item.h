#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>

namespace navro::ui {
class SpringHover;
}

namespace navro::shell {

// One section entry of the rail: a 44 x 44 slot with a soft highlight on hover and press, the
// icon white when selected and grey otherwise, springing slightly on hover and press; the label
// is its tooltip.
class SidebarNavItem : public QWidget
{
    Q_OBJECT
public:
    SidebarNavItem(
        QString icon, const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void click();
    ui::SpringHover *hover() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_icon;
    QString m_label;
    std::function<void()> m_onTap;
    bool m_selected = false;
    bool m_hovered = false;
    bool m_pressed = false;
    QWidget *m_glyph;
    ui::SpringHover *m_hover;
};

} // namespace navro::shell
