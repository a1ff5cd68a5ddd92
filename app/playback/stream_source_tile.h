#pragma once

#include "app/core/records/stream_source.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace navro::ui {
class Tween;
}

namespace navro::playback {

// One row of the source picker: kind badge, title, quality chip, kind label (and "ADS" for embed
// pages) and an arrow. Hover animates over the hover duration; a click anywhere calls onTap. It
// takes the keyboard focus (Tab), shows it as a hover with a focus ring, and Enter or Space on
// it calls onTap too.
class StreamSourceTile : public QWidget
{
    Q_OBJECT
public:
    StreamSourceTile(
        StreamSource source, int index, std::function<void()> onTap, QWidget *parent = nullptr);

    // The tile's texts (pure rules).
    static QString displayLabel(const QString &buttonName, int index);
    static QString title(const QString &buttonName, int index);
    static std::optional<QString> quality(const QString &buttonName, int index);
    static QString kindLabel(StreamType type);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void animateHover(bool hovered);
    void updateHighlight();
    StreamSource m_source;
    int m_index;
    std::function<void()> m_onTap;
    bool m_hovered = false;
    double m_hover = 0.0;
    ui::Tween *m_animation = nullptr;
};

} // namespace navro::playback
