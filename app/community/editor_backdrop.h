#pragma once

#include <QPointer>
#include <QWidget>

namespace navro::community {

// The dimmed layer over the whole window that holds one editor card in its middle: a click
// outside the card or Escape closes it (the card goes with it). The card is kept within the
// given largest size.
class EditorBackdrop : public QWidget
{
    Q_OBJECT
public:
    // Shows `card` over the window of `from`; returns the backdrop (deleted when closed).
    static EditorBackdrop *present(QWidget *from, QWidget *card, QSize largest);

    QWidget *card() const { return m_card; }
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    EditorBackdrop(QWidget *host, QWidget *card, QSize largest);
    void place();

    QPointer<QWidget> m_card;
    QSize m_largest;
    bool m_closing = false;
};

} // namespace navro::community
