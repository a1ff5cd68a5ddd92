#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractScrollArea;

namespace navro {

class Tween;

// The header of a home row: the title (one line, ellipsis) and, on the right, the link (grey
// with an action, white at 30 % and inert without), a trailing element, and with a row to
// scroll, "Scroll left" and "Scroll right" buttons that move it 500 px over the row scroll
// duration.
class SectionHeader : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        std::optional<QString> linkLabel;
        std::function<void()> linkAction;
        QWidget *trailing = nullptr;
        QAbstractScrollArea *row = nullptr;
    };

    explicit SectionHeader(const Options &options, QWidget *parent = nullptr);

    // Moves the row by step (clamped to its range) with the row scroll's ease-out; nothing without
    // a row.
    void scrollBy(int step);
    static int clampedTarget(int current, int step, int maximum);

private:
    QPointer<QAbstractScrollArea> m_row;
    Tween *m_scroll = nullptr;
};

} // namespace navro
