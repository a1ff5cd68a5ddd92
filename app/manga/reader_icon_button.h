#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>

namespace navro {

// A button of the reader's bars: a white glyph (dimmed while disabled), optionally followed by a
// label; the highlighted one (the current mode) sits on an accent-tinted fill in accent colour.
class ReaderIconButton : public QWidget
{
    Q_OBJECT
public:
    ReaderIconButton(QString glyph, const QString &tooltip, std::function<void()> onTap,
        QWidget *parent = nullptr);
    ReaderIconButton(QString glyph, const QString &label, const QString &tooltip,
        std::function<void()> onTap, QWidget *parent = nullptr);

    void setActive(bool enabled);
    bool isActive() const { return m_enabled; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    QString label() const { return m_label; }
    // Runs the tap as a click would (when enabled).
    void click();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_glyph;
    QString m_label;
    std::function<void()> m_onTap;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_hovered = false;
};

} // namespace navro
