#pragma once

#include <QWidget>

namespace navro::auth {

// The square logo tile at the top of the sign-in card: the product's monogram on the accent
// colour.
class SignInLogoTile : public QWidget
{
    Q_OBJECT
public:
    explicit SignInLogoTile(int size = 64, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace navro::auth
