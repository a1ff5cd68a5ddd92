#pragma once

#include <QAbstractButton>

namespace navro::legal {

// The gate's checkbox: a rounded square, violet with a white check when ticked.
class AgreementCheckBox : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AgreementCheckBox(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro::legal
