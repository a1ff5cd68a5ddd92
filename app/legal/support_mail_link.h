#pragma once

#include <QWidget>

namespace navro::legal {

// The support address underlined, followed by a small arrow pointing up and to the right. The
// pointer turns into a hand over it; a click opens a mail to the address, as do Enter and Space
// once Tab has brought the focus to it (the kit's focus ring goes round it).
class SupportMailLink : public QWidget
{
    Q_OBJECT
public:
    explicit SupportMailLink(QString address, QWidget *parent = nullptr);

    QString address() const { return m_address; }
    QSize sizeHint() const override;

signals:
    void activated(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void activate();

    QString m_address;
};

} // namespace navro::legal
