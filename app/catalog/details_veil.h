#pragma once

#include <QWidget>

namespace navro {

// The veil of a details page while a play request runs: black at 50 % with a centred progress
// indicator over the whole page; it takes every tap and key while shown.
class DetailsVeil : public QWidget
{
    Q_OBJECT
public:
    explicit DetailsVeil(QWidget *page);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace navro
