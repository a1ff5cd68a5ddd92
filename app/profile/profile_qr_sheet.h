#pragma once

#include "app/core/records/user.h"

#include <QWidget>

namespace navro::profile {

// The "Friend Tag" sheet: who the profile belongs to, the QR code of its share link and two
// "Copy Link" buttons.
class ProfileQrSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileQrSheet(const User &user, QWidget *parent = nullptr);

    QString link() const { return m_link; }
    // Opens the sheet for the user over the window of `context`.
    static ProfileQrSheet *show(QWidget *context, const User &user);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copyLink();

    User m_user;
    QString m_link;
};

} // namespace navro::profile
