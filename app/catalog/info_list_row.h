#pragma once

#include "app/ui/icon_set.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace navro {

// A tappable information row: a 34 px icon box, the title (one line unless the options allow
// more) and, when not empty, the subtitle (at most two lines unless allowed more), then the
// trailing element when given and a right chevron when the row has a tap action. Without an action
// the row is inert and keeps the default cursor.
class InfoListRow : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString icon = QStringLiteral("outlined/info");
        QString title;
        QString subtitle;
        QWidget *trailing = nullptr; // the row takes it as a child
        std::function<void()> onTap;
        // The most lines the title and the subtitle may take (the last one cut with an ellipsis).
        int titleLines = 1;
        int subtitleLines = 2;
    };

    explicit InfoListRow(Options options, QWidget *parent = nullptr);

    bool isTappable() const { return bool(m_onTap); }
    bool showsChevron() const { return isTappable(); }
    // The subtitle as drawn at the row's current width: no line when empty, at most two, the
    // last one cut with an ellipsis when the text does not fit.
    QStringList subtitleLines() const;
    // The title as drawn at the row's current width.
    QStringList titleLines() const;

    // The text cut into at most maxLines lines of width, the last one elided.
    static QStringList wrappedLines(
        const QString &text, const QFont &font, int width, int maxLines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;
    int textWidth(int rowWidth) const;
    int textHeight(int rowWidth) const;

    QString m_icon;
    QString m_title;
    QString m_subtitle;
    QPointer<QWidget> m_trailing;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_titleLines = 1;
    int m_subtitleLines = 2;
};

} // namespace navro
