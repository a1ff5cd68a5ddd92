#pragma once

#include "app/ui/notification_type.h"

#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace navro::ui {

// The small dark banner of one toast: mascot with a kind badge, optional title, message, a close
// button and a time bar that runs out over the duration; four sparkles drift behind the content.
// It shows at once in its rest place (24 px from the right and bottom of its window), dismisses
// itself after its duration or on a click, hides over the toast hide duration and calls onDismiss
// after the toast removal delay.
// Destroying it also calls onDismiss, so the toast queue never waits for a banner that is gone.
// The widget is the card. Its soft shadow, blurred once per size into a picture (so ticks do not
// blur it again), is painted by a sibling just below it that reaches shadowMargins() further and
// takes no pointer input: a click beside the card reaches the control beneath.
class ToastShadow;

class ToastBanner : public QWidget
{
    Q_OBJECT
public:
    struct SparkleParticle
    {
        double x, y, size, speed;
    };

    static constexpr int bannerWidth = 360;
    static constexpr int edgeMargin = 24;

    ToastBanner(QString message, NotificationType kind, std::optional<QString> title,
        int durationMs, NotificationCharacter slot, std::function<void()> onDismiss,
        QWidget *parent = nullptr);
    ~ToastBanner() override;

    void dismiss();
    bool isDismissed() const { return !m_visible; }
    bool isBeingDestroyed() const { return m_destroying; }
    NotificationType kind() const { return m_kind; }
    NotificationCharacter slot() const { return m_slot; }
    QString message() const { return m_message; }
    std::optional<QString> title() const { return m_title; }
    int durationMs() const { return m_durationMs; }
    // 1 when shown, 0 when the duration has run out.
    double timeBarValue() const;
    const QList<SparkleParticle> &particles() const { return m_particles; }
    // The card inside the widget and within its parent (the widget is the card).
    QRect cardRect() const { return rect(); }
    QRect cardGeometry() const { return geometry(); }
    QRect closeButtonRect() const;
    // Places the banner so that its card rests 24 px from the right and bottom of the host.
    void placeIn(const QSize &hostSize);
    // The shadow picture painted under the card (null before the first paint), the card at
    // shadowMargins().left(), .top() in it; and the widget that paints it (null before the banner
    // has a parent).
    const QPixmap &shadowPicture() const { return m_shadow; }
    QWidget *shadowWidget() const;

    // How far the shadow reaches outside the card on each side.
    static QMargins shadowMargins();

    // The mascot picture of a slot (null when it cannot be made; the slot's fallback then shows).
    static QPixmap mascotPicture(NotificationCharacter slot, int size, qreal dpr);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void tick(qint64 now);
    int contentHeight() const;
    // The parts that change while the banner rests: the sparkles and the time bar.
    QRect sparkleArea() const;
    QRect timeBarArea() const;
    void ensureShadow();
    // Keeps the shadow under the card: its parent, place, visibility and stacking.
    void syncShadow();
    void placeShadow();
    void paintShadow(QPainter &painter);
    double hideOpacity() const;
    friend class ToastShadow;

    QString m_message;
    NotificationType m_kind;
    std::optional<QString> m_title;
    int m_durationMs;
    NotificationCharacter m_slot;
    std::function<void()> m_onDismiss;
    bool m_visible = true;
    bool m_destroying = false;
    bool m_closeHovered = false;
    qint64 m_shownAt = 0;
    qint64 m_hideStartedAt = -1;
    quint64 m_autoDismiss = 0;
    quint64 m_removal = 0;
    quint64 m_ticker = 0;
    int m_restX = 0;
    QList<SparkleParticle> m_particles;
    QPixmap m_mascot;
    QPixmap m_shadow;
    QPointer<ToastShadow> m_shadowWidget;
};

} // namespace navro::ui
