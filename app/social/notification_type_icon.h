#pragma once

#include <QColor>
#include <QWidget>

namespace navro {

// The type tile of a notification row: 34 x 34, corners 8, filled with the type's colour at 16 %
// when unread and 8 % when read, holding the type's 17 px icon in that colour.
class NotificationTypeIcon : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        QString glyph; // the kit icon's name
        QColor colour;
    };

    NotificationTypeIcon(const QString &type, bool unread, QWidget *parent = nullptr);

    // The first matching row of the type table; any other type gets the bell in white at 40 %.
    static Look lookFor(const QString &type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    bool m_unread;
};

} // namespace navro
