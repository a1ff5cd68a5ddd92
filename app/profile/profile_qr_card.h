#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

namespace navro::profile {

// The QR code of a text on a white card: error correction H, no quiet zone, the finder eyes in
// the brand violet, data modules in near-black, the application's logo mark over the centre at
// 0.22 of the side.
class ProfileQrCard : public QWidget
{
    Q_OBJECT
public:
    ProfileQrCard(const QString &text, int largestSide, QWidget *parent = nullptr);

    // The module matrix of the text (row-major, width × width); empty when it cannot be encoded.
    static QVector<bool> encode(const QString &text, int *width);
    // Paints the code into a square (modules without gaps), with the centre mark.
    static void paintCode(
        QPainter &painter, const QVector<bool> &modules, int width, const QRectF &square);
    // The logo mark: a violet rounded square (corners 0.28 × size) with a 2.5 px white ring and
    // the white mark inset by 0.2 × size.
    static void paintCenterBadge(QPainter &painter, const QRectF &box);

    QString text() const { return m_text; }
    int side() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_largestSide;
    QVector<bool> m_modules;
    int m_width = 0;
};

} // namespace navro::profile
