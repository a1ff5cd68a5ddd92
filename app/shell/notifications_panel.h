#pragma once

#include "app/shell/shell_screens.h"

#include <QWidget>

class QFrame;

namespace navro::shell {

// The bell's pop-over until the notifications area provides its own: a full-window backdrop that
// closes it on a tap and, anchored at the given left edge and bottom distance, a 380 px card
// (never taller than the greatest height) with a "See all" action.
class NotificationsPanel : public QWidget
{
    Q_OBJECT
public:
    NotificationsPanel(const ShellScreens::PanelArgs &args, QWidget *window);

    QFrame *card() const { return m_card; }
    QRect cardGeometry() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCard();

    ShellScreens::PanelArgs m_args;
    QFrame *m_card;
};

} // namespace navro::shell
