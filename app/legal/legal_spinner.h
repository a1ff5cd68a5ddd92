#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace navro::legal {

// An indeterminate circular progress spinner in one colour; it turns only while visible.
class LegalSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit LegalSpinner(const QColor &colour, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_colour;
    QVariantAnimation *m_turn;
};

} // namespace navro::legal
