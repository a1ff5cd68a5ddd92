#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace navro {

// The "Cast & Crew" block of a details side panel: the heading, a "View All" button when there is
// more than the box shows, and the box of credit rows ("No cast available" when empty).
// Split form (movies): the first 2 crew credits labelled "Director" (a producer
// "Producer"), then the first 5 cast
// credits; "View All" when the cast has more than 5. List form (series, manga): the first 6
// credits in order; "View All" when there are more than 5.
class CreditsSection : public QWidget
{
    Q_OBJECT
public:
    static CreditsSection *split(const QList<QJsonObject> &crew, const QList<QJsonObject> &cast,
        std::function<void()> onViewAll, QWidget *parent = nullptr);
    static CreditsSection *list(const QList<QJsonObject> &credits, std::function<void()> onViewAll,
        QWidget *parent = nullptr);

    bool hasViewAll() const { return m_viewAll != nullptr; }
    QWidget *viewAllButton() const { return m_viewAll; }
    int shownCount() const { return m_shown; }

private:
    CreditsSection(bool viewAll, std::function<void()> onViewAll, QWidget *parent);
    void addTile(QWidget *tile);
    void finish();

    QWidget *m_viewAll = nullptr;
    QWidget *m_box = nullptr;
    QVBoxLayout *m_rows = nullptr;
    int m_shown = 0;
};

} // namespace navro
