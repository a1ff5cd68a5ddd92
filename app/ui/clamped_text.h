#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace navro::ui {

// Plain text wrapped to the widget's width and cut after a number of lines, the last one ending
// with an ellipsis when text remains. Its height follows its width.
class ClampedText : public QWidget
{
    Q_OBJECT
public:
    ClampedText(const QString &text, int maxLines, const QFont &font, const QColor &colour,
        QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The lines as drawn at the current width.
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

} // namespace navro::ui
