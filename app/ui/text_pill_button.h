#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace navro::ui {

// The small outlined text button (load more, open in browser, unfollow, reset filters): 40 px
// high, a faint white fill and border, the card radius, an optional 17 px icon in the icon grey
// before the label.
class TextPillButton : public QWidget
{
    Q_OBJECT
public:
    TextPillButton(const QString &label, std::function<void()> onTap,
        std::optional<QString> icon = std::nullopt, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    std::function<void()> m_onTap;
    std::optional<QString> m_icon;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace navro::ui
