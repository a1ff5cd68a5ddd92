#pragma once

#include <QWidget>

namespace navro::ui {

// Base of the kit's looping placeholders: a phase that repeats on the kit's clock while the
// widget is shown and stops (no frames scheduled) while it is hidden.
class RepeatingAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RepeatingAnimationWidget(int periodMs, QWidget *parent = nullptr);
    ~RepeatingAnimationWidget() override;

    // 0..1 through the current period.
    double phase() const;
    bool isRunning() const { return m_ticker != 0; }
    int periodMs() const { return m_periodMs; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void start();
    void stop();

    int m_periodMs;
    qint64 m_startMs = 0;
    quint64 m_ticker = 0;
};

} // namespace navro::ui
