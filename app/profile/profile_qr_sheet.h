#pragma once

#include "app/core/records/user.h"

#include <QWidget>

class QScrollArea;

namespace navro::profile {

// The "Friend Tag" sheet: who the profile belongs to, the QR code of its share link and two
// "Copy Link" buttons. At most 90 % of the window's height; what does not fit scrolls. A copy
// shows "Copied @user profile link" for 2 s, replacing the message of a copy before at once.
class ProfileQrSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileQrSheet(const User &user, QWidget *parent = nullptr);

    QString link() const { return m_link; }
    // Opens the sheet for the user over the window of `context`.
    static ProfileQrSheet *show(QWidget *context, const User &user);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copyLink();

    User m_user;
    QString m_link;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace navro::profile
