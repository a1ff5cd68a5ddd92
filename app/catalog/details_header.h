#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class QLayout;

namespace navro {

// The top of a details hero: the back button (pops the page when its navigator can), the poster
// (120 x 180, only with a poster), and beside it the title (two lines, cut with an ellipsis), the
// wrap of fact chips and the action row. The chips and the actions wrap onto further lines where
// the hero is narrow; narrower still, the poster goes, so the title and the actions keep room.
class DetailsHeader : public QWidget
{
    Q_OBJECT
public:
    // Below this width the poster is left out.
    static constexpr int posterMinWidth = 520;

    DetailsHeader(const std::optional<QString> &posterUrl, const QString &title,
        const QList<QWidget *> &chips, QWidget *parent = nullptr);

    // The row the page fills with its actions (it wraps).
    QLayout *actions() const { return m_actions; }
    QWidget *poster() const { return m_poster; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLayout *m_actions;
    QWidget *m_poster = nullptr;
};

} // namespace navro
