#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace navro::profile {

// A floating message at the bottom of the window, above everything open (sheets included):
// the kit's message text on its dark snack-bar fill with 8 px corners, shown for a while. One per
// window: showing one hides the one showing at once and takes its place, so copying twice shows the
// second message straight away.
class ProfileSnackBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 2000;

    // Shows `text` over the window of `context`; the bar shown (nullptr without a context).
    static ProfileSnackBar *show(
        QWidget *context, const QString &text, int durationMs = defaultDurationMs);
    // The bar showing over w's window, if any.
    static ProfileSnackBar *current(const QWidget *w);

    QString text() const;

private:
    ProfileSnackBar(QWidget *host, const QString &text, int durationMs);
    void place();
    void dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
    QTimer *m_timer;
};

} // namespace navro::profile
