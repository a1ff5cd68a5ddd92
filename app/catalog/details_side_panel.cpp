/*
 * Builds a scrolling column from parts added in the order they should appear. Sections collect in
 * a column widget that is not yet part of the scroll area; finish() closes the column and installs
 * it. Call finish() once, after the last section, since nothing shows before it and anything added
 * later would land below the stretch.
 */
#include "app/catalog/details_side_panel.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/ui/style_sheets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace navro {

namespace st = details::style;

DetailsSidePanel::DetailsSidePanel(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("detailsSidePanel"));
    setFixedWidth(st::sidePanelWidth);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selector names this object, so the fill and border do not spread to the widgets inside.
    setStyleSheet(QStringLiteral("QScrollArea#detailsSidePanel { background: ")
        + ui::style::css(st::sidePanelFill) + QStringLiteral("; border: none; }")
        + ui::style::scrollBarStyleSheet());
    // Has no parent until setWidget() in finish() gives it to the scroll area.
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("sidePanelColumn"));
    m_column->setStyleSheet(QStringLiteral("QWidget#sidePanelColumn { background: ")
        + ui::style::css(st::sidePanelFill) + QStringLiteral("; }"));
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(24, 28, 24, 28);
    m_layout->setSpacing(28);
}

void DetailsSidePanel::addOverview(const QString &overview, const QString &emptyText)
{
    auto *box = new QWidget(m_column);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        DetailsText::label(QStringLiteral("Overview"), ui::text::detailsSectionHeading, 1, box));
    // An empty overview swaps both the text and its style for the page's empty form.
    QLabel *text = DetailsText::label(overview.isEmpty() ? emptyText : overview,
        overview.isEmpty() ? ui::text::detailsEmpty : ui::text::detailsBody, 1, box);
    text->setObjectName(QStringLiteral("overviewText"));
    text->setWordWrap(true);
    column->addWidget(text);
    m_layout->addWidget(box);
}

void DetailsSidePanel::addSection(QWidget *section)
{
    // The panel owns the section from here on.
    section->setParent(m_column);
    m_layout->addWidget(section);
}

void DetailsSidePanel::finish()
{
    // Takes the height left over, so short content stays at the top.
    m_layout->addStretch(1);
    setWidget(m_column);
}

} // namespace navro
