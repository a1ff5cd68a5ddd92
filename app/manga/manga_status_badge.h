#pragma once

#include <QWidget>
#include <optional>

namespace navro {

// The status pill of a manga card: nothing for an empty status; otherwise the trimmed status in
// upper case (9 pt bold, slightly spaced), green for "completed", the accent colour otherwise.
class MangaStatusBadge : public QWidget
{
    Q_OBJECT
public:
    explicit MangaStatusBadge(const std::optional<QString> &status, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool isCompleted() const { return m_completed; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;

    QString m_text;
    bool m_completed = false;
};

} // namespace navro
