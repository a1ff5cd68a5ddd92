#pragma once

#include <QWidget>

namespace navro::ui {

// The back button of pushed pages: a 40 x 40 box (the control radius, white at 5 % with a 5 %
// border) with a rounded left chevron. A click pops the current route of the nearest navigator when
// it may be popped (the first route, or a route that declines, stays).
class PageBackButton : public QWidget
{
    Q_OBJECT
public:
    explicit PageBackButton(QWidget *parent = nullptr, int size = 40);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_hovered = false;
};

} // namespace navro::ui
