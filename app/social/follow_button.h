#pragma once

#include "app/social/follow_toggle.h"

#include <QWidget>
#include <optional>

namespace navro {

enum class FollowButtonVariant { compact, filled, text };

// The one follow control of the application: shows whether the signed-in user follows one
// person and switches it with an optimistic update (FollowToggle; the tap itself is carried out
// by FollowController, so its outcome reaches the user even when the button goes meanwhile). Every
// button for the same person agrees through FollowController. Looks: text (a "Follow" link, or a
// check and "Following" after the prefix), compact (26 high, outlined "Following" / filled violet
// "Follow") and filled (40 high, with a check or a person-add icon); while the state is unknown
// the compact and filled looks show a disabled button with a grey bar, the text look nothing.
class FollowButton : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        qint64 userId = 0;
        std::optional<bool> initialFollowing;
        FollowToggle::ChangedCallback onChanged;
        FollowToggle::ConfirmCallback confirm;
        bool compact = false;
        // None: compact when `compact`, else filled.
        std::optional<FollowButtonVariant> variant;
        std::optional<int> height;
        std::optional<int> width;
        // Shown before the label in the text look when not empty.
        QString prefix = QStringLiteral(" • ");
        // The session to act for; none = the shared FollowController's.
        QPointer<AuthSession> session;
    };

    explicit FollowButton(Options options, QWidget *parent = nullptr);

    FollowButtonVariant variant() const { return m_variant; }
    FollowToggle *toggle() const { return m_toggle; }
    // A press: hands the tap to the controller, with the page's navigator for its messages.
    void startTap();
    std::optional<bool> following() const { return m_toggle->following(); }
    // The label shown ("Follow", "Following", or empty while unknown).
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QFont labelFont() const;
    void paintText(QPainter &p);
    void paintBox(QPainter &p);

    Options m_options;
    FollowButtonVariant m_variant;
    FollowToggle *m_toggle;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace navro
