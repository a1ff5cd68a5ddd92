/*
 * Assembles the two credits dialogs and opens each in a TitleModal. The static functions create an
 * unparented dialog, fill it with a heading and a scrolled column of CreditTile widgets, and pass
 * it to openDialog. Close buttons only emit closeRequested, which openDialog connects to the
 * modal's close, so the dialog content needs no pointer to the modal around it. The size computed
 * up front serves both as the dialog's size hint and as the modal's maximum.
 */
#include "app/catalog/credits_dialog.h"

#include "app/catalog/credit_tile.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/title_modal.h"
#include "app/ui/text_pill_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <optional>
#include <utility>

namespace navro {

namespace st = details::style;

namespace {

QLabel *groupChip(const QString &text, QWidget *parent)
{
    QLabel *chip = DetailsText::label(text, ui::text::detailsChip, 1, parent);
    chip->setObjectName(QStringLiteral("creditGroup"));
    chip->setContentsMargins(2, 8, 2, 2);
    return chip;
}

QScrollArea *scrollOf(QWidget *inner, QWidget *parent)
{
    return DetailsText::scrollArea(inner, parent);
}

// Returns null when TitleModal::open does, so callers must be ready for no modal. The close
// connection can only be made here, after opening, because the modal does not exist while the
// dialog's content is being built.
TitleModal *openDialog(QWidget *context, CreditsDialog *dialog, QSize maximum)
{
    TitleModal::Options options;
    options.maximum = maximum;
    options.barrierOpacity = st::dialogBarrierOpacity;
    TitleModal *modal = TitleModal::open(context, dialog, options);
    if (modal)
        QObject::connect(dialog, &CreditsDialog::closeRequested, modal, &TitleModal::close);
    return modal;
}

// Without a context the height is taken as 800, so that openSplit can still work out a size.
int windowHeight(QWidget *context)
{
    return context && context->window() ? context->window()->height() : 800;
}

} // namespace

CreditsDialog::CreditsDialog(QSize hint, QWidget *parent)
    : QWidget(parent)
    , m_hint(hint)
{
    setObjectName(QStringLiteral("creditsDialog"));
}

void CreditsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st::whiteF(0.08), 1.0));
    painter.setBrush(st::panelFill);
    // The half-pixel inset keeps the 1 px outline, which is centred on its path, wholly inside the
    // widget instead of being cut at the edges.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::sheetRadius, st::sheetRadius);
}

TitleModal *CreditsDialog::openSplit(
    QWidget *context, const QList<QJsonObject> &crew, const QList<QJsonObject> &cast)
{
    // The smaller of the fixed cap and the window height less the inset. With the cap of 620 and
    // inset of 160 given in the header, a 700 px window yields 540 and a 900 px window yields 620.
    const int height
        = std::min(st::creditsDialogMaxHeight, windowHeight(context) - st::dialogWindowInset);
    auto *dialog = new CreditsDialog(QSize(st::creditsDialogWidth, height));
    auto *column = new QVBoxLayout(dialog);
    // The right margin is 12 because the scrolled list adds 8 of its own, which together match the
    // 20 on the left.
    column->setContentsMargins(20, 16, 12, 16);
    auto *header = new QHBoxLayout;
    header->addWidget(
        DetailsText::label(QStringLiteral("Cast & Crew"), ui::text::detailsSheetTitle, 1, dialog));
    header->addStretch(1);
    header->addWidget(new DetailsIconButton(
        QStringLiteral("close"), QStringLiteral("Close"),
        [dialog] { emit dialog->closeRequested(); }, dialog));
    column->addLayout(header);
    auto *inner = new QWidget;
    auto *list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 8, 0);
    list->setSpacing(8);
    // The crew by their own job, each group in the order of the credits.
    using Group = TitleDetailsRules::CrewGroup;
    // The order of these pairs is the order of the groups on screen. The crew is scanned once per
    // group, and since crewGroup gives one value per credit, no credit shows up under two chips.
    for (const auto &[group, chip] : {std::pair {Group::Director, QStringLiteral("Directors")},
             std::pair {Group::Producer, QStringLiteral("Producers")},
             std::pair {Group::Other, QStringLiteral("Crew")}}) {
        QList<QJsonObject> members;
        for (const QJsonObject &credit : crew)
            if (TitleDetailsRules::crewGroup(credit) == group)
                members.append(credit);
        // Skipping here, before the chip is added, keeps a heading from standing over an empty
        // group.
        if (members.isEmpty())
            continue;
        list->addWidget(groupChip(chip, inner));
        for (const QJsonObject &credit : members) {
            // Other crew shows its job; directors and producers are labelled as on their tiles.
            const bool other = group == Group::Other;
            const QString label = TitleDetailsRules::crewLabel(credit);
            // For other crew, std::nullopt makes the tile read the role from the credit itself;
            // for directors and producers the same label serves as both role and badge.
            list->addWidget(new CreditTile(credit, CreditTile::Form::Card,
                other ? std::nullopt : std::optional<QString>(label),
                other ? QStringLiteral("Crew") : label, inner));
        }
    }
    if (!cast.isEmpty()) {
        list->addWidget(groupChip(QStringLiteral("Cast"), inner));
        for (const QJsonObject &credit : cast)
            list->addWidget(new CreditTile(
                credit, CreditTile::Form::Card, std::nullopt, QStringLiteral("Actor"), inner));
    }
    // Takes up the spare height, so a short list stays packed at the top instead of spreading out.
    list->addStretch(1);
    column->addWidget(scrollOf(inner, dialog), 1);
    return openDialog(context, dialog, QSize(st::creditsDialogWidth, height));
}

TitleModal *CreditsDialog::openList(QWidget *context, const QList<QJsonObject> &credits)
{
    // The extra 40 is the left and right margins (20 + 20). Of the extra 130, margins take 34 and
    // the two gaps 24, which leaves 72 for the heading and the button row. Changing the margins or
    // spacing below means adjusting these sums.
    const QSize size(st::seriesCreditsListWidth + 40, st::seriesCreditsListHeight + 130);
    auto *dialog = new CreditsDialog(size);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(DetailsText::label(
        QStringLiteral("Full Cast & Crew"), ui::text::detailsSheetTitle, 1, dialog));
    auto *inner = new QWidget;
    auto *list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 8, 0);
    list->setSpacing(4);
    for (const QJsonObject &credit : credits)
        list->addWidget(new CreditTile(credit, CreditTile::Form::Row, std::nullopt, {}, inner));
    list->addStretch(1);
    QScrollArea *scroll = scrollOf(inner, dialog);
    scroll->setFixedSize(st::seriesCreditsListWidth, st::seriesCreditsListHeight);
    column->addWidget(scroll);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new ui::TextPillButton(
        QStringLiteral("Close"), [dialog] { emit dialog->closeRequested(); }, std::nullopt, dialog);
    close->setObjectName(QStringLiteral("closeCredits"));
    buttons->addWidget(close);
    column->addLayout(buttons);
    return openDialog(context, dialog, size);
}

} // namespace navro
