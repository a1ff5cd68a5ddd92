#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace navro::community {

// Plain text wrapped to the width and cut after `maxLines` lines with an ellipsis (0 = no limit),
// at a line height given as a factor of the font's size. The text is never read as markup.
//
// Cheap in a long list: the lines at a width are worked out once for every label of the same
// text, font and limit (and for heightFor(), which a list asks before it makes the label).
class ClampedTextLabel : public QWidget
{
    Q_OBJECT
public:
    ClampedTextLabel(const QString &text, const QFont &font, const QColor &colour, int maxLines,
        double lineHeight, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // The lines shown at the width (the last one ends with "…" when the text was cut).
    QStringList visibleLines(int width) const;
    bool isClamped(int width) const;
    // The height a label of these settings takes at the width, without making one.
    static int heightFor(
        const QString &text, const QFont &font, int maxLines, double lineHeight, int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QStringList lines;
        bool clamped = false;
    };
    Layout layoutFor(int width) const;
    int lineStep() const;
    static Layout layoutText(const QString &text, const QFont &font, int maxLines, int width);
    static Layout breakLines(const QString &text, const QFont &font, int maxLines, int width);
    static int lineStepFor(const QFont &font, double lineHeight);

    QString m_text;
    QFont m_font;
    QColor m_colour;
    int m_maxLines;
    double m_lineHeight;
    mutable int m_cachedWidth = -1;
    mutable Layout m_cached;
};

} // namespace navro::community
