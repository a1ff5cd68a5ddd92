#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>

namespace navro {

// An outlined square action of a details page: a white glyph of 20 in a 1-wide white 15 % border
// (the card radius). A count above 0 shows as a violet badge over the top-right corner (6 over).
class DetailsIconButton : public QWidget
{
    Q_OBJECT
public:
    DetailsIconButton(QString icon, const QString &tooltip, std::function<void()> onTap,
        QWidget *parent = nullptr);

    void setBadgeCount(int count);
    int badgeCount() const { return m_badge; }
    // Taps as a user would (tests and keyboard activation).
    void trigger();
    QSize sizeHint() const override;
    // The outlined square inside the room kept for the badge.
    QRect squareRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_icon;
    std::function<void()> m_onTap;
    int m_badge = 0;
    bool m_hovered = false;
};

} // namespace navro
