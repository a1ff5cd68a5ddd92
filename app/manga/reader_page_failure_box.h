#pragma once

#include <QWidget>
#include <functional>

namespace navro {

// What a page shows when its picture cannot be loaded: a 300 px box with a broken-image icon,
// "Failed to load page N" and a "Retry" button.
class ReaderPageFailureBox : public QWidget
{
    Q_OBJECT
public:
    ReaderPageFailureBox(int pageNumber, std::function<void()> onRetry, QWidget *parent = nullptr);
    QString text() const;
    QWidget *retryButton() const { return m_retry; }

private:
    QString m_text;
    QWidget *m_retry;
};

} // namespace navro
