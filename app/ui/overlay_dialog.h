#pragma once

#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

namespace navro::ui {

// The kit's dialog: a dark card centred over a black barrier that covers the whole window, held
// in the window's overlay layer (never a native window). It takes the keyboard while open: Tab
// moves between its controls only, Enter presses the focused button (or the default one), and
// Escape or a click on the barrier runs its dismiss action (close, unless a screen sets its own,
// for example to ask before throwing edits away). Closing hides it at once and deletes it.
class OverlayDialog : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QSize maximum {
            440, 720}; // the card's largest size; the window less 32 on each side bounds it
        double barrierOpacity = 0.6;
        bool dismissOnBarrier = true; // a click outside the card dismisses
        QString accessibleName;
    };

    // A question with two buttons: "Cancel" (or cancelLabel) and the confirming one, red when
    // destructive. The confirming button has the focus, so Enter confirms and Escape cancels.
    // With an empty cancelLabel it is a notice with the confirming button alone.
    struct Question
    {
        QString title;
        QString text;
        QString confirmLabel;
        QString cancelLabel = QStringLiteral("Cancel");
        bool destructive = true;
    };

    // Opens `content` (taken) over the window of `context`; nullptr (and `content` deleted) when
    // there is no context.
    static OverlayDialog *open(QWidget *context, QWidget *content, const Options &options);
    static OverlayDialog *open(QWidget *context, QWidget *content);
    // Asks `question` over the window of `context`. `onConfirm` or `onCancel` runs once the dialog
    // has closed, and only while `context` still exists.
    static OverlayDialog *ask(QWidget *context, const Question &question,
        std::function<void()> onConfirm, std::function<void()> onCancel = {});
    // The dialog that holds w, or nullptr.
    static OverlayDialog *enclosing(const QWidget *w);
    // The dialogs open over w's window, oldest first.
    static QList<OverlayDialog *> openOver(const QWidget *w);

    QWidget *content() const { return m_content; }
    QRect cardGeometry() const;
    // The button Enter presses when the focus is on no button.
    void setDefaultButton(QPushButton *button) { m_defaultButton = button; }
    QPushButton *defaultButton() const { return m_defaultButton; }
    // What Escape and a click on the barrier do; by default close().
    void setDismissHandler(std::function<void()> handler) { m_dismiss = std::move(handler); }
    void dismiss();
    bool isClosing() const { return m_closing; }

public slots:
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OverlayDialog(QWidget *host, QWidget *content, const Options &options);
    void place();

    QWidget *m_content;
    Options m_options;
    QPointer<QPushButton> m_defaultButton;
    std::function<void()> m_dismiss;
    bool m_closing = false;
};

} // namespace navro::ui
