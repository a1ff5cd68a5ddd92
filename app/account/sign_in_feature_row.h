#pragma once

#include <QWidget>

class QLabel;

namespace navro::auth {

// One row of the sign-in page's feature box: an accent icon and a text.
class SignInFeatureRow : public QWidget
{
    Q_OBJECT
public:
    SignInFeatureRow(const QString &icon, const QString &text, QWidget *parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QLabel *m_label = nullptr;
};

} // namespace navro::auth
