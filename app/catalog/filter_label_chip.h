#pragma once

#include <QWidget>
#include <functional>

namespace navro {

class Tween;

// A label of the browse filter row: the label in a pill; the selected chip has an accent border
// and bolder text; hovering tints an unselected chip; changes animate over the fast motion step.
class FilterLabelChip : public QWidget
{
    Q_OBJECT
public:
    FilterLabelChip(const QString &label, bool selected, std::function<void()> onTap,
        QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;

    QString m_label;
    bool m_selected;
    std::function<void()> m_onTap;
    Tween *m_selection;
    Tween *m_hover;
};

} // namespace navro
