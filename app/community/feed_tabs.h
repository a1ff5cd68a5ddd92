#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace navro::ui {
class Tween;
}

namespace navro::community {

// The feed's tab control: a rounded row of options, each a glyph and a label, the selected one
// filled with the accent (the change fades). A tap selects an option; with the keyboard, Left and
// Right move the selection and Enter or Space selects the option that has the focus mark.
class FeedTabs : public QWidget
{
    Q_OBJECT
public:
    // Draws the option's glyph into the box in the colour.
    using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;
    struct Option
    {
        QString label;
        Glyph glyph;
    };

    FeedTabs(QList<Option> options, int selected, std::function<void(int)> onSelect,
        QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return m_selected; }
    int count() const { return int(m_options.size()); }
    QRect optionRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int optionWidth(int index) const;
    int indexAt(const QPoint &pos) const;
    void setHovered(int index);
    void choose(int index);

    QList<Option> m_options;
    int m_selected;
    std::function<void(int)> m_onSelect;
    QList<ui::Tween *> m_selectedTweens;
    QList<ui::Tween *> m_hoverTweens;
    int m_hovered = -1;
    int m_focusIndex = 0;
};

} // namespace navro::community
