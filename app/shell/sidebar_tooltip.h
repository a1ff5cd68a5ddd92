#pragma once

#include <QPointer>
#include <QWidget>

namespace navro::shell {

// The rail's tooltip: a dark rounded box with a faint white border and white semi-bold small
// text, shown beside the rail — its lower edge at the button's vertical centre and at least 56 px
// from the window's left edge — while the pointer rests on a button.
class SidebarTooltip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int leftMargin = 56;
    static constexpr int showDelayMs = 350;

    // Gives target a rail tooltip (replacing the text when it has one).
    static void install(QWidget *target, const QString &text);
    static QString textOf(const QWidget *target);
    // The tooltip currently shown in w's window, or nullptr.
    static SidebarTooltip *visibleTooltip(QWidget *w);

    // Shows the tooltip of target now (tests and the hover timer).
    static void showFor(QWidget *target);
    static void hideAll();

    // Where the box goes for a target's rectangle in window coordinates.
    static QRect placement(const QRect &target, const QSize &box);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit SidebarTooltip(QWidget *window);
    void setText(const QString &text);
    QString m_text;
};

} // namespace navro::shell
