/*
 * Builds the top of a details page once, in the constructor, as a back button over a row of poster
 * and texts. Chips come in ready made, while the action row is left empty and handed out through
 * actions() for the page to fill. After that only the width matters: each resize decides whether
 * the poster is shown.
 */
#include "app/catalog/details_header.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/wrap_layout.h"
#include "app/ui/page_back_button.h"
#include "app/ui/rounded_network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace navro {

namespace st = details::style;

DetailsHeader::DetailsHeader(const std::optional<QString> &posterUrl, const QString &title,
    const QList<QWidget *> &chips, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("detailsHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    auto *back = new ui::PageBackButton(this);
    column->addWidget(back, 0, Qt::AlignLeft);
    // Takes up the spare height, so the back button stays at the top and the row sits at the
    // bottom.
    column->addStretch(1);

    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    // Without a usable URL m_poster stays null, which resizeEvent() checks for.
    if (posterUrl && !posterUrl->isEmpty()) {
        ui::RoundedNetworkImage::Options options;
        options.width = st::posterWidth;
        options.height = st::posterHeight;
        options.radius = st::posterRadius;
        options.shimmer = true;
        auto *poster = new ui::RoundedNetworkImage(*posterUrl, options, this);
        poster->setObjectName(QStringLiteral("detailsPoster"));
        poster->setFixedSize(st::posterWidth, st::posterHeight);
        m_poster = poster;
        row->addWidget(poster, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(14);
    QLabel *titleLabel = DetailsText::label(title, ui::text::detailsTitle, 2, this);
    titleLabel->setObjectName(QStringLiteral("detailsTitle"));
    texts->addWidget(titleLabel);
    auto *chipBox = new QWidget(this);
    chipBox->setObjectName(QStringLiteral("detailsChips"));
    auto *wrap = new WrapLayout(chipBox, 8);
    for (QWidget *chip : chips) {
        // The header takes the chips over from the caller; they are deleted with chipBox and must
        // not be null.
        chip->setParent(chipBox);
        wrap->addWidget(chip);
    }
    texts->addWidget(chipBox);
    auto *actionBox = new QWidget(this);
    actionBox->setObjectName(QStringLiteral("detailsActions"));
    m_actions = new WrapLayout(actionBox, 10);
    m_actions->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(actionBox);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    column->addLayout(row);
}

void DetailsHeader::resizeEvent(QResizeEvent *event)
{
    // At 519 the poster is hidden, at 520 it shows. A hidden widget takes no room in the layout,
    // so the texts get its width.
    if (m_poster)
        m_poster->setVisible(width() >= posterMinWidth);
    QWidget::resizeEvent(event);
}

} // namespace navro
