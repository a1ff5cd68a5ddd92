/*
 * Builds the short credits block of a details panel. The static functions decide whether a "View
 * All" button is needed, construct the section, add a limited number of row tiles through addTile,
 * and call finish last. The running count kept by addTile tells finish whether the box needs its
 * empty text.
 */
#include "app/catalog/credits_section.h"

#include "app/catalog/credit_tile.h"
#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_details_rules.h"
#include "app/ui/text_pill_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace navro {

namespace st = details::style;

namespace {

class CreditsBox : public QWidget
{
public:
    explicit CreditsBox(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(st::whiteF(0.06), 1.0));
        painter.setBrush(st::whiteF(0.03));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
            ui::style::radiusPanel, ui::style::radiusPanel);
    }
};

} // namespace

// The callback is handed to the button and is dropped when viewAll is false; m_viewAll then stays
// null, which is what hasViewAll tests.
CreditsSection::CreditsSection(bool viewAll, std::function<void()> onViewAll, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("creditsSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->addWidget(DetailsText::label(
        QStringLiteral("Cast & Crew"), ui::text::detailsSectionHeading, 1, this));
    heading->addStretch(1);
    if (viewAll) {
        auto *button = new ui::TextPillButton(
            QStringLiteral("View All"), std::move(onViewAll), std::nullopt, this);
        button->setObjectName(QStringLiteral("viewAllCredits"));
        m_viewAll = button;
        heading->addWidget(button);
    }
    column->addLayout(heading);
    m_box = new CreditsBox(this);
    // Constructing the layout on m_box installs it there, so whatever is added to m_rows lives
    // inside the painted box, not directly in the section.
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(8, 8, 8, 8);
    m_rows->setSpacing(4);
    column->addWidget(m_box);
}

void CreditsSection::addTile(QWidget *tile)
{
    m_rows->addWidget(tile);
    ++m_shown;
}

// Must run after the last addTile, since it judges by the count so far. The empty label bypasses
// addTile, so shownCount stays 0 for a section without credits.
void CreditsSection::finish()
{
    if (m_shown == 0) {
        QLabel *empty = DetailsText::label(
            QStringLiteral("No cast available"), ui::text::detailsEmpty, 1, m_box);
        empty->setObjectName(QStringLiteral("noCast"));
        empty->setContentsMargins(8, 10, 8, 10);
        m_rows->addWidget(empty);
    }
}

CreditsSection *CreditsSection::split(const QList<QJsonObject> &crew,
    const QList<QJsonObject> &cast, std::function<void()> onViewAll, QWidget *parent)
{
    auto *section = new CreditsSection(cast.size() > 5, std::move(onViewAll), parent);
    // The template argument is spelled out because the literal is an int and size() a qsizetype,
    // which std::min cannot deduce together. Three crew and seven cast credits give 2 + 5 = 7 rows
    // and the button.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, crew.size()); ++i)
        section->addTile(new CreditTile(crew[i], CreditTile::Form::Row,
            TitleDetailsRules::crewLabel(crew[i]), {}, section->m_box));
    for (qsizetype i = 0; i < std::min<qsizetype>(5, cast.size()); ++i)
        section->addTile(
            new CreditTile(cast[i], CreditTile::Form::Row, std::nullopt, {}, section->m_box));
    section->finish();
    return section;
}

CreditsSection *CreditsSection::list(
    const QList<QJsonObject> &credits, std::function<void()> onViewAll, QWidget *parent)
{
    auto *section = new CreditsSection(credits.size() > 5, std::move(onViewAll), parent);
    // Four credits give four rows and no button; nine give the first six rows and the button.
    for (qsizetype i = 0; i < std::min<qsizetype>(6, credits.size()); ++i)
        section->addTile(
            new CreditTile(credits[i], CreditTile::Form::Row, std::nullopt, {}, section->m_box));
    section->finish();
    return section;
}

} // namespace navro
