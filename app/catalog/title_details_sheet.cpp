/*
 * Builds the scrolling details sheet of a title in one go, in the constructor, from a plain bundle
 * of texts and rows. Each section records its heading as it is added, so the recorded list matches
 * what is shown, and the optional sections leave no heading when they have no content. The size
 * hint measures that same column at the sheet's fixed width. The function at the end puts the
 * sheet in a modal and connects the close button to it.
 */
#include "app/catalog/title_details_sheet.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_modal.h"
#include "app/catalog/wrap_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro {

namespace st = details::style;

namespace {

QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A bare QWidget draws nothing of its own; auto fill paints it in the palette's Window colour,
    // set below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, st::whiteF(0.07));
    line->setPalette(palette);
    return line;
}

// A small rounded genre chip.
class GenreChip : public QLabel
{
public:
    GenreChip(const QString &name, QWidget *parent)
        : QLabel(parent)
    {
        // Forces plain text, so that a name containing "<" or "&" is shown as it is and not
        // detected as rich text.
        setTextFormat(Qt::PlainText);
        setText(name);
        setContentsMargins(10, 4, 10, 4);
        DetailsText::setColour(this, st::accentSoft);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(st::withAccent(0.35), 1.0));
        painter.setBrush(st::withAccent(0.12));
        // Half a pixel inwards keeps the whole 1-wide border inside the widget, where it would
        // otherwise be cut at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
            ui::style::radiusCard, ui::style::radiusCard);
        // The base class opens its own painter on this widget to draw the text, and a widget can
        // have only one active painter, so this one has to end first.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// Draws one line above the first row and one below each row, so 3 rows have 4 lines.
QWidget *table(const QList<TitleDetailRow> &rows, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(hairline(box));
    for (const TitleDetailRow &row : rows) {
        auto *line = new QWidget(box);
        line->setObjectName(QStringLiteral("detailRow"));
        // Joins both texts for screen readers, for example "Release Date: 2019".
        line->setAccessibleName(row.label + QStringLiteral(": ") + row.value);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 9, 0, 9);
        h->setSpacing(12);
        QLabel *label = DetailsText::label(row.label, ui::text::detailsLabel, 1, line);
        // Each row has its own layout, so only a fixed label width lines up the values from row to
        // row.
        label->setFixedWidth(st::tableLabelWidth);
        h->addWidget(label, 0, Qt::AlignTop);
        QLabel *value = DetailsText::label(row.value, ui::text::detailsValue, 1, line);
        value->setWordWrap(true);
        h->addWidget(value, 1);
        column->addWidget(line);
        column->addWidget(hairline(box));
    }
    return box;
}

} // namespace

TitleDetailsSheet::TitleDetailsSheet(const Contents &contents, QWidget *parent)
    : TitleSheetFrame(contents.title, contents.subtitle, 2, parent)
{
    setObjectName(QStringLiteral("titleDetailsSheet"));
    m_column = new QWidget;
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(8);

    // The gap is added only when a heading is already recorded, so the first section starts at the
    // top margin.
    auto section = [this, column](const QString &heading) {
        if (!m_headings.isEmpty())
            column->addSpacing(14);
        m_headings.append(heading);
        QLabel *label = DetailsText::label(heading, ui::text::detailsSheetHeading, 1, m_column);
        label->setObjectName(QStringLiteral("sheetSection"));
        column->addWidget(label);
    };

    section(QStringLiteral("Overview"));
    // Trimmed before the test, so an overview made only of blanks also gets the placeholder text.
    const QString overview = contents.overview.trimmed();
    QLabel *overviewLabel = DetailsText::label(
        overview.isEmpty() ? QStringLiteral("No overview available for this title.") : overview,
        overview.isEmpty() ? ui::text::detailsEmpty
                           : ui::text::detailsBody.withColour(st::whiteF(0.78)),
        1, m_column);
    overviewLabel->setObjectName(QStringLiteral("sheetOverview"));
    overviewLabel->setWordWrap(true);
    column->addWidget(overviewLabel);

    if (!contents.genres.isEmpty()) {
        section(QStringLiteral("Genres"));
        auto *chips = new QWidget(m_column);
        auto *wrap = new WrapLayout(chips, 8);
        for (const QString &genre : contents.genres)
            wrap->addWidget(new GenreChip(genre, chips));
        column->addWidget(chips);
    }
    if (!contents.rows.isEmpty()) {
        section(QStringLiteral("Details"));
        column->addWidget(table(contents.rows, m_column));
    }
    // Without extra data the list is empty, so the test below covers both an absent object and one
    // that yields no rows.
    const QList<TitleDetailRow> extra = contents.extra
        ? TitleDetailsRules::additionalRows(*contents.extra, contents.extraOrder)
        : QList<TitleDetailRow>();
    if (!extra.isEmpty()) {
        section(QStringLiteral("Additional Information"));
        column->addWidget(table(extra, m_column));
    }
    // Takes up the spare height, so a short sheet keeps its sections together at the top.
    column->addStretch(1);
    body()->addWidget(DetailsText::scrollArea(m_column, this), 1);
}

QSize TitleDetailsSheet::sizeHint() const
{
    // The layout gives -1 when its height does not depend on the width; the floor of 200 covers
    // that too. A column 500 high gives 590, one of 120 gives 290.
    const int bodyHeight = m_column->layout()->heightForWidth(st::sheetDetailsWidth);
    return {st::sheetDetailsWidth, std::max(200, bodyHeight) + 90};
}

TitleModal *showTitleDetailsSheet(QWidget *context, const std::optional<QJsonObject> &extra,
    const QList<TitleDetailRow> &rows, const QStringList &genres, const QString &overview,
    const QString &subtitle, const QString &title, const QStringList &extraOrder)
{
    // Contents is filled by position as title, subtitle, overview, the reverse of this function's
    // parameters. All three are QString, so a swap would still compile.
    auto *sheet
        = new TitleDetailsSheet({title, subtitle, overview, rows, genres, extra, extraOrder});
    TitleModal::Options options;
    options.maximum = QSize(st::sheetDetailsWidth, st::sheetDetailsHeight);
    options.barrierOpacity = st::dialogBarrierOpacity;
    // The modal takes the sheet, and open() has already deleted it when the result is null, so the
    // sheet may be used only after the check below.
    TitleModal *modal = TitleModal::open(context, sheet, options);
    if (modal)
        QObject::connect(sheet, &TitleSheetFrame::closeRequested, modal, &TitleModal::close);
    return modal;
}

} // namespace navro
