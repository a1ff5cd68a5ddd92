#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>

namespace navro::ui {
class Tween;
}

namespace navro::shell {

// One row of the account drawer: an icon box, the title over the subtitle, and a chevron. Hover
// fades in a faint rounded background (the kit's fast motion step) and turns the icon and its box
// to the accent. Tab reaches it (a focus ring shows); Enter or Space taps it.
class AccountDrawerMenuItem : public QWidget
{
    Q_OBJECT
public:
    AccountDrawerMenuItem(QString icon, const QString &title, const QString &subtitle,
        std::function<void()> onTap, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);
    void click();

    QSize sizeHint() const override { return QSize(286, height()); }
    // The row's height with a one-line subtitle; a longer one adds a line.
    static constexpr int baseHeight = 52;
    // The lines the subtitle takes at the row's width: 1, or 2 when it is too long for one.
    int subtitleLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    QString m_subtitle;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    ui::Tween *m_hover = nullptr;
};

} // namespace navro::shell
