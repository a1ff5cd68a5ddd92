#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class QHBoxLayout;

namespace navro {

// The top of a details hero: the back button (pops the page when its navigator can), the poster
// (120 x 180, only with a poster), and beside it the title (two lines), the wrap of fact chips
// and the action row.
class DetailsHeader : public QWidget
{
    Q_OBJECT
public:
    DetailsHeader(const std::optional<QString> &posterUrl, const QString &title,
        const QList<QWidget *> &chips, QWidget *parent = nullptr);

    // The row the page fills with its actions.
    QHBoxLayout *actions() const { return m_actions; }
    QWidget *poster() const { return m_poster; }

private:
    QHBoxLayout *m_actions;
    QWidget *m_poster = nullptr;
};

} // namespace navro
