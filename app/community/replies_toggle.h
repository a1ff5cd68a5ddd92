#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace navro::community {

// Opens and closes a thread's replies: "Hide replies" while shown, else "View 1 reply" or
// "View N replies", with an arrow that turns half a turn while shown.
class RepliesToggle : public QAbstractButton
{
    Q_OBJECT
public:
    explicit RepliesToggle(QWidget *parent = nullptr);

    void setState(qint64 replyCount, bool shown);
    static QString label(qint64 replyCount, bool shown);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_count = 0;
    bool m_shown = false;
    double m_turn = 0.0;
    QVariantAnimation m_animation;
};

} // namespace navro::community
