#pragma once

#include <QColor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <thread>

namespace navro::host {

// The host's one top-level window. It is created hidden; the application puts its root view in
// it, and the window becomes ready to show once that content is in place. The first frame drawn
// is the one shown: nothing is drawn off screen before. Unless the application has taken over the
// first show (holdFirstShow: it applies its window options to the hidden window and shows it
// itself), the window shows itself when ready. It follows the user's light or dark theme in its
// frame. Closing it ends the event loop with exit code 0.
class HostWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HostWindow(QWidget *parent = nullptr);
    ~HostWindow() override;

    // Creates the native window, hidden, at the logical origin and size; false when the window
    // system gives no window.
    bool createWindow(const QString &title, QPoint origin, QSize size);

    // Replaces the content; the window owns it. Once the event loop has turned with the content
    // in place, the window is ready to show (readyToShow) and, unless the first show is held,
    // shows itself.
    void setContent(QWidget *content);
    // The application shows the window itself once it has set it up; the window does not show
    // itself when ready. Without effect once the window is ready.
    void holdFirstShow();
    QWidget *content() const { return m_content; }

    void setBackgroundColor(const QColor &color);
    bool isReadyToShow() const { return m_readyToShow; }
    bool isDarkFrame() const { return m_darkFrame; }

signals:
    // The content is in place; the window may be shown.
    void readyToShow();
    // The first frame painted on screen after the window was shown.
    void firstFramePresented();
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void becomeReady();
    void notePaint();
    static QEvent::Type firstFrameEvent();
    void prepareWindowImage(const QSize &size);
    void finishWindowImage();

    QPointer<QWidget> m_content;
    QColor m_background {0x0e, 0x0e, 0x12};
    bool m_readyToShow = false;
    bool m_readyScheduled = false;
    bool m_firstShowHeld = false;
    bool m_firstFramePresented = false;
    bool m_darkFrame = false;
    std::thread m_imagePreparation;
};

} // namespace navro::host
