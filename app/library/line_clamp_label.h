#pragma once

#include <QWidget>

namespace navro::library {

// Plain text on at most `maxLines` lines at its width, the last one cut with an ellipsis.
class LineClampLabel : public QWidget
{
    Q_OBJECT
public:
    LineClampLabel(const QString &text, int maxLines, int pixelSize, int weight, QColor colour,
        QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QStringList shownLines() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList linesFor(int width) const;

    QString m_text;
    int m_maxLines;
    QColor m_colour;
};

} // namespace navro::library
