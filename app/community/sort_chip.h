#pragma once

#include <QWidget>
#include <functional>

namespace navro::community {

class HoverFade;

// One sort chip of the feed ("Latest", "Popular"): filled with the accent colour while selected,
// the change fading over the chip duration. A click, or Enter or Space while it has the focus,
// chooses it.
class SortChip : public QWidget
{
    Q_OBJECT
public:
    SortChip(const QString &label, const QString &value, std::function<void()> onTap,
        QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_label;
    QString m_value;
    std::function<void()> m_onTap;
    bool m_selected = false;
    HoverFade *m_fade;
};

} // namespace navro::community
