#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace navro {

// The right-hand column of a details page: 380 wide, scrolling, sections 28 apart, starting with
// "Overview" and its text (or the page's empty text).
class DetailsSidePanel : public QScrollArea
{
    Q_OBJECT
public:
    explicit DetailsSidePanel(QWidget *parent = nullptr);

    void addOverview(const QString &overview, const QString &emptyText);
    void addSection(QWidget *section);
    void finish();

private:
    QWidget *m_column;
    QVBoxLayout *m_layout;
};

} // namespace navro
