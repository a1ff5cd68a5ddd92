/*
 * Builds the list entries of the content requests screen: search results that can be opened or
 * requested, and cards for requests already filed. The constructors read their JSON through
 * RequestRules, which decides the action, status and retry rights, then lay out a poster, a chip,
 * texts and the fitting buttons. The entries do no work of their own on a click; they call the
 * functions the caller passed in, and skip the empty ones. The painted parts, chip and pill,
 * measure and draw with the same font, so their size hints and painting must change together.
 */
#include "app/library/request_rows.h"

#include "app/library/library_button.h"
#include "app/library/library_style.h"
#include "app/ui/clamped_text.h"
#include "app/ui/icon_set.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace navro::library {

namespace {

// Text on at most `maxLines` lines, the last one cut with an ellipsis; clicks go to the row.
ui::ClampedText *clampedText(const QString &text, int maxLines, int pixelSize, QFont::Weight weight,
    const QColor &colour, QWidget *parent)
{
    // Starting from the parent's font keeps its family; only the size and weight differ.
    QFont font = parent->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    auto *label = new ui::ClampedText(text, maxLines, font, colour, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A box with a glyph in it: the poster's stand-ins.
class GlyphBox : public QWidget
{
public:
    GlyphBox(bool broken, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_broken(broken)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::greyFill);
        p.drawRoundedRect(QRectF(rect()), style::radiusCard, style::radiusCard);
        // The glyph takes 40 % of the shorter side and is centred. In a 72 by 104 box it is 28.8
        // wide and starts at 21.6 across and 37.6 down.
        const double s = std::min(width(), height()) * 0.4;
        const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
        if (m_broken)
            ui::IconSet::paint(p, QStringLiteral("broken_image"), box, style::white(110));
        else
            ui::IconSet::paint(p, QStringLiteral("movie"), box, style::white(110));
    }

private:
    // True when an image failed to load, false when there was no address to load from.
    bool m_broken;
};

// The plain fill given to the poster as its placeholder view. It uses the same corner radius as
// the image, so the outline keeps its shape when the picture replaces it.
class DarkBox : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::imagePlaceholder);
        p.drawRoundedRect(QRectF(rect()), style::radiusCard, style::radiusCard);
    }
};

// The background shared by both kinds of entry. Hovering brightens the fill by 20 % and changes
// the outline; the half-pixel inset keeps that one-pixel line sharp.
void paintCard(QWidget *w, bool hovered)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(hovered ? style::white(36) : style::cardBorder, 1));
    p.setBrush(hovered ? style::cardSurface.lighter(120) : style::cardSurface);
    p.drawRoundedRect(
        QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::radiusPanel, style::radiusPanel);
}

} // namespace

// Returns a widget of exactly the given size in either case, so the layout beside it does not
// shift with a missing poster. An empty address gets the film glyph and makes no image widget at
// all.
QWidget *requestPoster(const QString &url, QSize size, QWidget *parent)
{
    if (url.isEmpty()) {
        auto *box = new GlyphBox(false, parent);
        box->setFixedSize(size);
        box->setObjectName(QStringLiteral("posterMissing"));
        return box;
    }
    ui::RoundedNetworkImage::Options options;
    options.width = size.width();
    options.height = size.height();
    options.radius = style::radiusCard;
    // Twice the shown size on each side: a 72 by 104 poster asks for 144 by 208, enough pixels for
    // a display scale of 2.
    options.cacheWidth = size.width() * 2;
    options.cacheHeight = size.height() * 2;
    auto *image = new ui::RoundedNetworkImage(url, options, parent);
    image->setFixedSize(size);
    image->setPlaceholderView(new DarkBox);
    image->setErrorView(new GlyphBox(true));
    // Lets the mouse through to the row underneath, so a click on the poster opens the title like
    // a click beside it.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

SearchResultRow::SearchResultRow(
    const QJsonObject &json, bool requested, bool busy, Actions actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchResultRow"));
    const RequestRules::SearchRow row = RequestRules::readSearchRow(json);
    m_action = RequestRules::actionFor(row, requested);
    // Stays empty unless the title exists in the catalog and its entry is known. The hand cursor,
    // the hover look and the click on the row all depend on it, so the row is either openable in
    // all three respects or in none.
    if (row.alreadyExists && row.postId)
        m_open = row.isSeries ? actions.openSeries : actions.openMovie;
    if (m_open)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(row.title.value_or(QStringLiteral("Untitled")));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(16);
    layout->addWidget(requestPoster(RequestRules::posterUrl(row.posterPath, QStringLiteral("w300")),
                          QSize(72, 104), this),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    // Without a year the chip shows the kind alone, leaving no trailing bullet.
    auto *chip = new KindChip(
        row.year.isEmpty() ? row.kind : row.kind + QStringLiteral(" • ") + row.year, this);
    chip->setObjectName(QStringLiteral("kindChip"));
    texts->addWidget(chip, 0, Qt::AlignLeft);
    auto *title = clampedText(row.title.value_or(QStringLiteral("Untitled")), 2, style::textTitle,
        QFont::Bold, ui::style::primaryText, this);
    title->setObjectName(QStringLiteral("resultTitle"));
    texts->addWidget(title);
    auto *synopsis = clampedText(
        row.synopsis.isEmpty() ? QStringLiteral("No synopsis available.") : row.synopsis, 4,
        style::textBody, QFont::Normal, style::white(160), this);
    synopsis->setObjectName(QStringLiteral("resultSynopsis"));
    texts->addWidget(synopsis);
    // Takes up the spare height, so the texts stay at the top of the row.
    texts->addStretch();
    layout->addLayout(texts, 1);

    auto *area = new QVBoxLayout;
    area->setSpacing(8);
    // Together with the stretch after the switch, this centres the buttons vertically.
    area->addStretch();
    switch (m_action) {
    // Shows a mark instead of a button, so m_buttons stays empty in this case.
    case RequestRules::Action::Requested: {
        auto *done = new StatusPill(QStringLiteral("Requested"), style::success, this);
        done->setObjectName(QStringLiteral("requestedMark"));
        area->addWidget(done, 0, Qt::AlignRight);
        break;
    }
    case RequestRules::Action::GoToMovie: {
        auto *go = new LibraryButton(QStringLiteral("Go to Movie"),
            LibraryButton::filled(style::success, ui::style::white(255), 36),
            QStringLiteral("play_arrow"), this);
        go->setObjectName(QStringLiteral("goToMovie"));
        // With no entry to open, the button falls back to the request callback. In that case
        // m_open is empty too, so clicking the row itself does nothing.
        const auto act = row.postId ? actions.openMovie : actions.request;
        connect(go, &QPushButton::clicked, this, [act] {
            if (act)
                act();
        });
        area->addWidget(go, 0, Qt::AlignRight);
        m_buttons << go;
        break;
    }
    case RequestRules::Action::Request: {
        auto *request = new LibraryButton(QStringLiteral("Request"),
            LibraryButton::filled(style::accent, ui::style::white(255), 36), QStringLiteral("add"),
            this);
        request->setObjectName(QStringLiteral("requestButton"));
        // Busy is applied to the buttons that file a request, here and for "+ Season"; the buttons
        // that just open a title ignore it.
        request->setBusy(busy);
        const auto act = actions.request;
        connect(request, &QPushButton::clicked, this, [act] {
            if (act)
                act();
        });
        area->addWidget(request, 0, Qt::AlignRight);
        m_buttons << request;
        break;
    }
    case RequestRules::Action::WatchAndSeason: {
        // "Watch" needs an entry to open, while "+ Season" does not. A series with a known entry
        // therefore puts two buttons in m_buttons, "Watch" first, and one without puts in only the
        // season button.
        if (row.postId) {
            auto *watch = new LibraryButton(QStringLiteral("Watch"),
                LibraryButton::outlined(style::success, 36), QStringLiteral("play_arrow"), this);
            watch->setObjectName(QStringLiteral("watchButton"));
            const auto act = actions.openSeries;
            connect(watch, &QPushButton::clicked, this, [act] {
                if (act)
                    act();
            });
            area->addWidget(watch, 0, Qt::AlignRight);
            m_buttons << watch;
        }
        auto *season = new LibraryButton(QStringLiteral("+ Season"),
            LibraryButton::filled(style::info, ui::style::black(255), 36), {}, this);
        season->setObjectName(QStringLiteral("seasonButton"));
        season->setBusy(busy);
        const auto act = actions.addSeason;
        connect(season, &QPushButton::clicked, this, [act] {
            if (act)
                act();
        });
        area->addWidget(season, 0, Qt::AlignRight);
        m_buttons << season;
        break;
    }
    }
    area->addStretch();
    layout->addLayout(area);
}

void SearchResultRow::paintEvent(QPaintEvent *)
{
    // Highlights only rows that can be opened, so the hover look promises a click that does
    // something.
    paintCard(this, m_hovered && m_open);
}

void SearchResultRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The position is checked because Qt keeps sending events to the pressed widget when the
    // pointer leaves it: dragging off the row before letting go cancels the click. The action
    // buttons accept their own left clicks, so using one does not also open the title.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_open)
        m_open();
}

void SearchResultRow::enterEvent(QEnterEvent *event)
{
    // Moving on to a child button sends the row no leave event, so the highlight holds while the
    // pointer is over the buttons.
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void SearchResultRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

RequestCard::RequestCard(
    const QJsonObject &row, bool retrying, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_status(RequestRules::requestStatusLabel(row))
{
    setObjectName(QStringLiteral("requestCard"));
    // JSON numbers are doubles, so ids are exact up to 2^53. A missing id, or one that is not a
    // number, becomes 0.
    m_id = qint64(row.value(QLatin1String("id")).toDouble());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 14, 12);
    layout->setSpacing(14);
    layout->addWidget(requestPoster(RequestRules::requestPosterUrl(row), QSize(52, 76), this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    const QJsonValue media = row.value(QLatin1String("media_type"));
    // A media type that is not a string counts as a movie: "tv" gives TV, null gives MOVIE.
    auto *chip = new KindChip(
        (media.isString() ? media.toString() : QStringLiteral("movie")).toUpper(), this);
    texts->addWidget(chip, 0, Qt::AlignLeft);
    const QJsonValue name = row.value(QLatin1String("name"));
    // The fallback covers a missing or non-string name; an empty string is shown as it is.
    auto *title = clampedText(name.isString() ? name.toString() : QStringLiteral("Untitled"), 1,
        style::textHeading, QFont::Bold, ui::style::primaryText, this);
    title->setObjectName(QStringLiteral("requestName"));
    texts->addWidget(title);
    texts->addStretch();
    layout->addLayout(texts, 1);
    auto *pill = new StatusPill(m_status.text, m_status.colour, this);
    pill->setObjectName(QStringLiteral("statusPill"));
    layout->addWidget(pill, 0, Qt::AlignVCenter);
    // Requests that may not be retried get no button. For the others, failure picks the wording,
    // colour and glyph: a failed request is asked for again, and the rest get the second try.
    if (RequestRules::canRetry(row)) {
        const bool failed = RequestRules::isFailedRequest(row);
        m_retry = new LibraryButton(
            failed ? QStringLiteral("Request Again") : QStringLiteral("Request Again (2nd Try)"),
            failed ? LibraryButton::filled(style::accent, ui::style::primaryText, 34)
                   : LibraryButton::filled(style::warning, ui::style::black(255), 34),
            failed ? LibraryButton::Glyph(QStringLiteral("refresh"))
                   : LibraryButton::Glyph(QStringLiteral("replay")),
            this);
        m_retry->setObjectName(QStringLiteral("retryButton"));
        m_retry->setBusy(retrying);
        // Copies the callback into the connection, since the parameter is gone once the
        // constructor returns.
        connect(m_retry, &QPushButton::clicked, this, [onRetry] {
            if (onRetry)
                onRetry();
        });
        layout->addWidget(m_retry, 0, Qt::AlignVCenter);
    }
}

void RequestCard::paintEvent(QPaintEvent *)
{
    // The card as a whole is not clickable, so it never takes the hover look.
    paintCard(this, false);
}

StatusPill::StatusPill(const QString &text, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_colour(colour)
{
    // Set on the widget itself because sizeHint() measures with font() and paintEvent() draws with
    // it.
    QFont f = font();
    f.setPixelSize(style::textSmall);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setAccessibleName(text);
    // Fixed in both directions, so a layout keeps the pill at its size hint instead of stretching
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StatusPill::sizeHint() const
{
    // Left padding 12, dot 7, gap 8, the text, then right padding 12. A text 60.7 wide gives 60 +
    // 39 = 99; the dropped fraction comes out of the right padding.
    return {int(QFontMetricsF(font()).horizontalAdvance(m_text)) + 12 + 7 + 8 + 12, 28};
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(style::withAlpha(m_colour, 90), 1));
    p.setBrush(style::withAlpha(m_colour, 36));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    // The offsets repeat those in sizeHint(): the dot is centred at 15.5 and covers 12 to 19, and
    // the text starts at 27. Changing one place means changing the other.
    p.drawEllipse(QPointF(12 + 3.5, height() / 2.0), 3.5, 3.5);
    p.setPen(m_colour);
    p.setFont(font());
    p.drawText(QRectF(12 + 7 + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

KindChip::KindChip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QFont f = font();
    f.setPixelSize(style::textTiny);
    f.setBold(true);
    // The spacing is part of the font, so the width measured in sizeHint() already includes it.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    setFont(f);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KindChip::sizeHint() const
{
    // Leaves 8 pixels on each side, because the text is painted centred. A text 41.3 wide gives 41
    // + 16 = 57.
    return {int(QFontMetricsF(font()).horizontalAdvance(m_text)) + 16, 20};
}

void KindChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(style::accentTint);
    p.drawRoundedRect(QRectF(rect()), style::radiusBadge, style::radiusBadge);
    p.setPen(style::accentPale);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace navro::library
