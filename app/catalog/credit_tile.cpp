/*
 * Builds the tile for one credit from its JSON object. The constructor resolves the name, role and
 * picture URL once through TitleDetailsRules, then lays out the picture, the texts and an optional
 * badge in sizes picked by the form. Painting adds the card panel and the fill behind the badge,
 * and finds the badge label by the object name the constructor gave it.
 */
#include "app/catalog/credit_tile.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_details_rules.h"
#include "app/ui/icon_set.h"
#include "app/ui/rounded_network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace navro {

namespace st = details::style;

namespace {

// The person glyph shown without a picture.
class PersonGlyph : public QWidget
{
public:
    explicit PersonGlyph(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::whiteF(0.06));
        painter.drawRoundedRect(rect(), ui::style::radiusCard, ui::style::radiusCard);
        // Half the shorter side, centred: a 36 x 36 view gets an 18 px glyph at an offset of 9 on
        // both axes.
        const double glyph = std::min(width(), height()) * 0.5;
        ui::IconSet::paint(painter, QStringLiteral("person"),
            QRectF((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph), st::whiteF(0.4));
    }
};

} // namespace

// A role that is given wins even when it is an empty string; only std::nullopt falls back to the
// credit's own role. The body must read m_badge, because the badge argument has been moved from by
// then.
CreditTile::CreditTile(const QJsonObject &credit, Form form, std::optional<QString> role,
    QString badge, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_name(TitleDetailsRules::creditName(credit))
    , m_role(role ? *role : TitleDetailsRules::creditRole(credit))
    , m_badge(std::move(badge))
    , m_pictureUrl(TitleDetailsRules::creditPictureUrl(TitleDetailsRules::creditPicture(credit)))
{
    setObjectName(QStringLiteral("creditTile"));
    setAccessibleName(m_name);
    const bool card = form == Form::Card;
    const int picture = card ? 60 : 36;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(card ? 10 : 6, card ? 10 : 4, card ? 12 : 6, card ? 10 : 4);
    row->setSpacing(12);
    auto *frame = new QWidget(this);
    frame->setFixedSize(card ? 60 : 40, card ? 60 : 40);
    ui::RoundedNetworkImage::Options options;
    options.width = picture;
    options.height = picture;
    options.radius = card ? ui::style::radiusControl : ui::style::radiusCard;
    options.cacheWidth = 200;
    options.cacheHeight = 200;
    options.shimmer = !card;
    auto *image = new ui::RoundedNetworkImage(m_pictureUrl, options, frame);
    // Both forms fall back to the glyph on an error; the card also shows it as the placeholder,
    // where the row has the shimmer instead.
    image->setErrorView(new PersonGlyph(image));
    if (card)
        image->setPlaceholderView(new PersonGlyph(image));
    // The frame has no layout, so the picture is centred by hand: 2 px in from each side for a row
    // (36 in 40), flush for a card (60 in 60).
    image->setGeometry(
        (frame->width() - picture) / 2, (frame->height() - picture) / 2, picture, picture);
    row->addWidget(frame, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(DetailsText::label(
        m_name, card ? ui::text::detailsItemName : ui::text::detailsItemTitle, 1, this, true));
    QLabel *roleLabel = DetailsText::label(
        m_role, card ? ui::text::detailsCaption : ui::text::detailsCaptionSmall, 1, this, true);
    roleLabel->setObjectName(QStringLiteral("creditRole"));
    texts->addWidget(roleLabel);
    row->addLayout(texts, 1);
    if (!m_badge.isEmpty()) {
        QLabel *badgeLabel = DetailsText::label(m_badge, ui::text::detailsBadge, 1, this);
        badgeLabel->setObjectName(QStringLiteral("creditBadge"));
        badgeLabel->setContentsMargins(8, 3, 8, 3);
        row->addWidget(badgeLabel, 0, Qt::AlignVCenter);
    }
}

void CreditTile::paintEvent(QPaintEvent *)
{
    if (m_form != Form::Card)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st::whiteF(0.06), 1.0));
    painter.setBrush(st::whiteF(0.03));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusPanel,
        ui::style::radiusPanel);
    // A parent paints before its children, so this fill lies beneath the badge text. Reading the
    // geometry at paint time makes it follow the layout.
    if (const auto *badge = findChild<QLabel *>(QStringLiteral("creditBadge"))) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::withAccent(0.16));
        painter.drawRoundedRect(
            QRectF(badge->geometry()), ui::style::radiusCard, ui::style::radiusCard);
    }
}

} // namespace navro
