#pragma once

#include <QWidget>
#include <functional>

namespace navro::ui {

class LoadingSpinner;

// The full-width primary button of forms: 48 px high, panel radius, the accent with white text;
// disabled (no callback, or busy) at 40 % opacity; while busy a 20 px white spinner replaces the
// label and taps are ignored.
class FormSubmitButton : public QWidget
{
    Q_OBJECT
public:
    FormSubmitButton(const QString &label, std::function<void()> onPressed, bool busy = false,
        QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setOnPressed(std::function<void()> onPressed);
    bool isActive() const { return m_onPressed && !m_busy; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_label;
    std::function<void()> m_onPressed;
    bool m_busy = false;
    LoadingSpinner *m_spinner;
};

} // namespace navro::ui
