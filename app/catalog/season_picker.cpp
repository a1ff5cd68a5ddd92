/*
 * Shows the seasons of a series as tiles in a modal dialog and reports the chosen season number.
 * open() sizes the picker to the window, hands it to TitleModal and ties closeRequested to the
 * modal's close. A tile's tap goes to pick(), which first asks for the dialog to close and then
 * calls the caller's function, so a handler that rebuilds the page runs after that request.
 */
#include "app/catalog/season_picker.h"

#include "app/catalog/details_icon_button.h"
#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_modal.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace navro {

namespace st = details::style;

namespace {

// One row of the list. The two texts are child labels in a layout, while the frame, the glyphs and
// the hover fill are painted, so the layout's margins must leave room for the painted parts.
class SeasonTile : public QWidget
{
public:
    SeasonTile(const Season &season, bool selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("seasonTile"));
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() test
        // in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
        // Works on a copy of the function, which stays alive through the call even if the tap
        // leads to this tile being destroyed.
        ui::KeyActivation::install(this, ui::style::radiusControl, [this] {
            if (auto tap = m_onTap)
                tap();
        });
        setFixedHeight(st::seasonTileHeight);
        // Season::fromJson fills in a missing name but lets an empty one through, so the number
        // stands in here.
        const QString name = season.name.isEmpty()
            ? QStringLiteral("Season ") + QString::number(season.seasonNumber)
            : season.name;
        setAccessibleName(name);
        auto *row = new QHBoxLayout(this);
        // The left margin clears the painted frame: it starts at 16 and is 50 wide, and a gap of
        // 12 brings the text to 78. Moving the frame means changing this value too.
        row->setContentsMargins(78, 6, 16, 6);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addStretch(1);
        texts->addWidget(DetailsText::label(name,
            selected ? ui::text::detailsItemName.withWeight(QFont::Bold).withColour(st::accent)
                     : ui::text::detailsItemName.withWeight(QFont::Medium),
            1, this, true));
        texts->addWidget(
            DetailsText::label(QString::number(season.episodeCount) + QStringLiteral(" episodes"),
                ui::text::detailsCaptionSmall, 1, this));
        texts->addStretch(1);
        row->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(st::whiteF(0.04));
            painter.drawRoundedRect(QRectF(rect()).adjusted(6, 2, -6, -2), ui::style::radiusControl,
                ui::style::radiusControl);
        }
        // Centred by height: in a tile of 84 the frame of 75 starts at 4.5.
        const QRectF frame(16, (height() - 75) / 2.0, 50, 75);
        painter.setPen(m_selected ? QPen(st::accent, 2.0) : QPen(st::whiteF(0.08), 1.0));
        painter.setBrush(st::whiteF(0.05));
        painter.drawRoundedRect(frame, ui::style::radiusCard, ui::style::radiusCard);
        ui::IconSet::paint(painter, QStringLiteral("tv"),
            QRectF(frame.center() - QPointF(11, 11), QSizeF(22, 22)), st::whiteF(0.5));
        if (m_selected)
            ui::IconSet::paint(painter, QStringLiteral("check"),
                QRectF(width() - 40, (height() - 20) / 2.0, 20, 20), st::accent);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The rectangle test lets the user cancel a tap by dragging off the tile.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }

private:
    bool m_selected;
    std::function<void()> m_onTap;
};

} // namespace

// The size hint is worked out once, here: 3 seasons give 3 * 84 + 96 = 348 high, while a long list
// stops at maxHeight and scrolls inside the panel.
SeasonPicker::SeasonPicker(const QList<Season> &seasons, qint64 selected, int maxHeight,
    std::function<void(qint64)> onPick)
    : m_seasons(seasons)
    , m_onPick(std::move(onPick))
    , m_hint(st::seasonPickerWidth,
          std::min(int(seasons.size()) * st::seasonTileHeight + 96, maxHeight))
{
    setObjectName(QStringLiteral("seasonPicker"));
    auto *column = new QVBoxLayout(this);
    // The header (80), its divider and the list's own margins fit in the 96 the panel adds to the
    // tiles: a bottom margin here would make the list scroll by a pixel or two.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 12, 12);
    header->addWidget(
        DetailsText::label(QStringLiteral("Select Season"), ui::text::detailsSheetTitle, 1, this));
    header->addStretch(1);
    header->addWidget(new DetailsIconButton(
        QStringLiteral("close"), QStringLiteral("Close"), [this] { emit closeRequested(); }, this));
    column->addLayout(header);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, st::whiteF(0.08));
    divider->setPalette(palette);
    column->addWidget(divider);
    auto *inner = new QWidget;
    auto *list = new QVBoxLayout(inner);
    // These margins make 12, which with the header's 80 and the divider's 1 comes to 93 of the 96.
    list->setContentsMargins(0, 4, 0, 8);
    list->setSpacing(0);
    // The selection is matched by season number, but a tap passes the position in the list; pick()
    // turns it back into a number.
    for (int i = 0; i < seasons.size(); ++i)
        list->addWidget(new SeasonTile(
            seasons[i], seasons[i].seasonNumber == selected, [this, i] { pick(i); }, inner));
    list->addStretch(1);
    column->addWidget(DetailsText::scrollArea(inner, this), 1);
}

void SeasonPicker::pick(int index)
{
    if (index < 0 || index >= m_seasons.size())
        return;
    // The number and the function are copied before the signal, since closing the dialog may
    // destroy this picker and its members with it. Nothing after the emit may touch a member.
    const qint64 number = m_seasons[index].seasonNumber;
    auto onPick = m_onPick;
    emit closeRequested();
    if (onPick)
        onPick(number);
}

void SeasonPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st::whiteF(0.08), 1.0));
    painter.setBrush(st::panelFill);
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::sheetRadius, st::sheetRadius);
}

TitleModal *SeasonPicker::open(QWidget *context, const QList<Season> &seasons, qint64 selected,
    std::function<void(qint64)> onPick)
{
    // Without a context widget a height of 800 is assumed, which caps the picker at 640.
    const int windowHeight = context && context->window() ? context->window()->height() : 800;
    auto *picker = new SeasonPicker(
        seasons, selected, windowHeight - st::dialogWindowInset, std::move(onPick));
    TitleModal::Options options;
    // The modal's maximum is the picker's own hint, so the dialog grows no larger than its tiles
    // need.
    options.maximum = picker->sizeHint();
    options.barrierOpacity = st::dialogBarrierOpacity;
    TitleModal *modal = TitleModal::open(context, picker, options);
    // Both the close button and pick() only emit closeRequested; this connection is what turns
    // that into a closed dialog.
    if (modal)
        QObject::connect(picker, &SeasonPicker::closeRequested, modal, &TitleModal::close);
    return modal;
}

} // namespace navro
