#pragma once

#include <QPointer>
#include <QWidget>

namespace navro {

namespace ui {
class RoundedNetworkImage;
}

// The hero of a details page: the backdrop (decoded at 1280 x 720, the broken-image box without
// one) filling it, wrapped in the PosterHero of the title's id so that a poster card with the
// same id flies into it when the page opens, under a black 60 % veil and a vertical fade into the
// page background; the content is laid over it at the same size.
class DetailsHero : public QWidget
{
    Q_OBJECT
public:
    DetailsHero(int titleId, const QString &backdropUrl, QWidget *parent = nullptr);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    ui::RoundedNetworkImage *backdrop() const { return m_backdrop; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_hero;
    ui::RoundedNetworkImage *m_backdrop;
    QWidget *m_shade;
    QPointer<QWidget> m_content;
};

} // namespace navro
