#pragma once

#include <QAbstractButton>

namespace navro::ui {
class Tween;
}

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
    ui::Tween *m_turn = nullptr; // 0 closed, 1 shown
};

} // namespace navro::community
