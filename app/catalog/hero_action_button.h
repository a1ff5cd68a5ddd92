#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>

namespace navro {

class Tween;

// The large buttons of the spotlight: an icon and a label 8 apart, the card radius. Primary: accent
// fill, a deeper violet while hovered. Secondary: white at 8 % with a 14 % border (14 % and 28 %
// while hovered). The look moves over the fast motion step. Tab reaches it (with the focus ring);
// Enter or Space presses it. Disabled, it is dimmed and does nothing.
class HeroActionButton : public QWidget
{
    Q_OBJECT
public:
    HeroActionButton(const QString &label, QString icon, bool primary, std::function<void()> onTap,
        QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_label;
    QString m_icon;
    bool m_primary;
    std::function<void()> m_onTap;
    Tween *m_hover;
};

// A section chip of the home footer: label 11.5 pt, weight 500, white at 70 % (white while
// hovered) on white at 4 % (10 %), a white 8 % (20 %) border, the badge radius; the fast motion
// step.
class HeroNavChip : public QWidget
{
    Q_OBJECT
public:
    HeroNavChip(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont chipFont() const;

    QString m_label;
    std::function<void()> m_onTap;
    Tween *m_hover;
};

} // namespace navro
