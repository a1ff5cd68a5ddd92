#pragma once

#include "app/ui/icon_set.h"

#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace navro {

class Tween;

// One option of a SegmentedSelector: its value, label and optional icon.
struct SegmentOption
{
    QVariant value;
    QString label;
    std::optional<QString> icon;
};

// The rounded row of mutually exclusive options (the control radius, dark fill, a white 8 % border,
// 3 of padding). An option is selected when its value equals the selected value. A tap on any
// option, the selected one included, calls the change action; the owner then sets the selected
// value. With the keyboard focus, Left and Right choose the option beside the selected one (no
// wrapping); the owner draws the focus ring (ui::FocusRingFrame).
class SegmentedSelector : public QWidget
{
    Q_OBJECT
public:
    using ChangeAction = std::function<void(const QVariant &)>;

    SegmentedSelector(QList<SegmentOption> options, QVariant selected, ChangeAction onChange,
        std::optional<int> height = std::nullopt, QWidget *parent = nullptr);

    void setSelected(const QVariant &value);
    // Renames an option in place (its width follows).
    void setOptionLabel(int index, const QString &label);
    QVariant selected() const { return m_selected; }
    const QList<SegmentOption> &options() const { return m_options; }
    // The option's rectangle (for tests and taps).
    QRect optionRect(int index) const;
    // True while an option's look is still changing.
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int optionWidth(int index) const;
    int indexAt(const QPoint &pos) const;
    void setHovered(int index);

    QList<SegmentOption> m_options;
    QVariant m_selected;
    ChangeAction m_onChange;
    std::optional<int> m_height;
    QList<Tween *> m_selectedTweens;
    QList<Tween *> m_hoverTweens;
    int m_hovered = -1;
};

} // namespace navro
