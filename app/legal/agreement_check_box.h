#pragma once

#include <QAbstractButton>

namespace navro::legal {

// The gate's checkbox: a rounded square, violet with a white check when ticked, ringed while it
// has the keyboard focus.
class AgreementCheckBox : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AgreementCheckBox(QWidget *parent = nullptr);

    // An 18 px box inside a margin that holds the focus ring.
    static constexpr int focusMargin = 3;
    QSize sizeHint() const override { return {18 + 2 * focusMargin, 18 + 2 * focusMargin}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro::legal
