#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace navro::host {

// The host's one top-level window. It is created hidden; the application puts its root view in
// it, and the window is shown once that content has drawn its first frame. It follows the
// user's light or dark theme in its frame. Closing it ends the event loop with exit code 0.
class HostWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HostWindow(QWidget *parent = nullptr);

    // Creates the native window, hidden, at the logical origin and size; false when the window
    // system gives no window.
    bool createWindow(const QString &title, QPoint origin, QSize size);

    // Replaces the content; the window owns it. Once the content has drawn its first frame, the
    // window shows itself (firstFrameDrawn, then shown).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void setBackgroundColor(const QColor &color);
    bool hasDrawnFirstFrame() const { return m_firstFrameDrawn; }
    bool isDarkFrame() const { return m_darkFrame; }

signals:
    // The content has been laid out and drawn once (before the window is shown).
    void firstFrameDrawn();
    // The first frame painted on screen after the window was shown.
    void firstFramePresented();
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawFirstFrame();
    void notePaint();

    QPointer<QWidget> m_content;
    QColor m_background {0x0e, 0x0e, 0x12};
    bool m_firstFrameDrawn = false;
    bool m_firstFramePresented = false;
    bool m_firstFrameScheduled = false;
    bool m_darkFrame = false;
};

} // namespace navro::host
