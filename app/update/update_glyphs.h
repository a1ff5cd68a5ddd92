#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace navro {

// One of the kit's icons, by name, at a fixed size.
class UpdateGlyphLabel : public QWidget
{
    Q_OBJECT
public:
    UpdateGlyphLabel(
        const QString &glyph, const QColor &colour, int size, QWidget *parent = nullptr);
    void setGlyph(const QString &glyph, const QColor &colour);
    QString glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_glyph;
    QColor m_colour;
};

} // namespace navro
