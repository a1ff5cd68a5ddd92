/*
 * Shows one manga's page as a projection of MangaDetailsFlow. The constructor builds an empty
 * frame with a spinner, a hero column and a fixed-width side panel. From then on the flow's
 * changed signal drives refresh(), which picks spinner or content and brings the hero and side
 * panel up to date. The hero and the about block are rebuilt when the loaded-record state flips,
 * the volume chips when the volume list differs, and the chapter area on each content refresh.
 * User actions go back to the flow as detached coroutines, or out through the reader opener, the
 * comments panel and the collection sheet.
 */
#include "app/manga/manga_details_screen.h"

#include "app/catalog/comments_panel.h"
#include "app/catalog/content_api.h"
#include "app/catalog/details_chip.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/details_text.h"
#include "app/catalog/hero_action_button.h"
#include "app/catalog/title_details_services.h"
#include "app/catalog/wrap_layout.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/manga/chapter_text.h"
#include "app/manga/manga_chapter_row.h"
#include "app/manga/manga_reader_screen.h"
#include "app/manga/manga_style.h"
#include "app/manga/manga_volume_chip.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/page_back_button.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/poster_hero.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"
#include "app/ui/windows_page_route.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro {

namespace ms = manga::style;

namespace {

// The vertical fade over the backdrop: translucent black at the top into the page background.
class HeroShade : public QWidget
{
public:
    explicit HeroShade(QWidget *parent)
        : QWidget(parent)
    {
        // The shade covers the backdrop in the same grid cell, so it lets mouse events through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, ms::detailsHeroTopShade);
        // Just past half height the page background is already 55% opaque, and at the bottom it is
        // fully opaque, so the hero ends in the page colour without a visible edge.
        fade.setColorAt(0.55, ms::withAlphaF(ui::style::windowBackground, 0.55));
        fade.setColorAt(1, ui::style::windowBackground);
        p.fillRect(rect(), fade);
    }
};

// Fills itself through its palette, so it needs no paint code. Without a parent the caller must
// hand it to a container that takes ownership.
QWidget *plainBox(const QColor &colour, QWidget *parent = nullptr)
{
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    return box;
}

QLabel *textLabel(
    const QString &text, int pixelSize, int weight, const QColor &colour, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // Titles and descriptions come from content records, so markup in them is shown literally
    // instead of being detected and rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::style::css(colour)));
    return label;
}

QLabel *textLabel(const QString &text, const ui::TextStyle &style, QWidget *parent = nullptr)
{
    // The style's size is rounded to whole pixels because QFont takes an integer pixel size: 13.6
    // becomes 14.
    return textLabel(text, qRound(style.size), int(style.weight), style.colour, parent);
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return textLabel(text, ui::text::sectionTitle, parent);
}

// Hides the poster while the hero's front is narrower than `minimum`, so the title, the chips and
// the actions keep their room on a small window.
class PosterFitter : public QObject
{
public:
    PosterFitter(QWidget *front, QWidget *poster, int minimum)
        : QObject(front)
        , m_front(front)
        , m_poster(poster)
        , m_minimum(minimum)
    {
        // The filter is a child of the widget it watches, so it goes when the front is deleted in
        // a hero rebuild and needs no separate cleanup.
        front->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Visibility is decided on resize events of the front alone. A width equal to the minimum
        // still shows the poster; one pixel less hides it.
        if (watched == m_front && event->type() == QEvent::Resize)
            m_poster->setVisible(m_front->width() >= m_minimum);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_front;
    QWidget *m_poster;
    int m_minimum;
};

} // namespace

// Delegates with sources and a reader opener derived from `api`. The opener keeps a reference to
// it, so `api` has to outlive the screen.
MangaDetailsScreen::MangaDetailsScreen(
    ContentApi &api, AuthSession *session, Manga manga, QWidget *parent)
    : MangaDetailsScreen(MangaDetailsFlow::sourcesFor(api, session), session, std::move(manga),
        standardReaderOpener(api), parent)
{ }

MangaDetailsScreen::MangaDetailsScreen(MangaDetailsFlow::Sources sources, AuthSession *session,
    Manga manga, ReaderOpener openReader, QWidget *parent)
    : QWidget(parent)
    , m_flow(new MangaDetailsFlow(std::move(manga), std::move(sources), this))
    , m_session(session)
    , m_openReader(std::move(openReader))
{
    setObjectName(QStringLiteral("mangaDetailsScreen"));
    ui::PageBackKeys::install(this);
    // The order matters: refresh() uses the widgets made by build(), and the signal is connected
    // before start() so that a change emitted during start() is not lost. The closing refresh()
    // draws the current state even if nothing was emitted.
    build();
    connect(m_flow, &MangaDetailsFlow::changed, this, &MangaDetailsScreen::refresh);
    m_flow->start();
    refresh();
}

MangaDetailsScreen::ReaderOpener MangaDetailsScreen::standardReaderOpener(ContentApi &api)
{
    // The opener holds `api` by reference but takes title, chapter and list by value, and the
    // route's builder copies them again, so building the reader does not depend on the details
    // screen's data. Without a source widget or a navigator above it, nothing opens.
    return [&api](QWidget *from, QString title, MangaChapter chapter, QList<MangaChapter> list) {
        ui::Navigator *navigator = from ? ui::Navigator::of(from) : nullptr;
        if (!navigator)
            return;
        auto *route = ui::WindowsPageRoute::create(
            [&api, title, chapter, list](QWidget *parent) -> QWidget * {
                return new MangaReaderScreen(api, title, chapter, list, parent);
            });
        detached(navigator->push(route));
    };
}

void MangaDetailsScreen::build()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::style::windowBackground);
    setPalette(palette);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_spinner = new QWidget(this);
    auto *spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(
        new ui::LoadingSpinner(44, ms::accent, 4, m_spinner), 0, Qt::AlignCenter);
    m_content = new QWidget(this);
    auto *columns = new QHBoxLayout(m_content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_hero = new QWidget(m_content);
    // The layout installs itself on m_hero. rebuildHero() casts m_hero->layout() back to
    // QGridLayout without a check, so the layout type must stay the same in both places.
    new QGridLayout(m_hero);
    m_hero->layout()->setContentsMargins(0, 0, 0, 0);
    // The hero has the stretch factor and takes the width left over by the one-pixel divider and
    // the fixed side panel.
    columns->addWidget(m_hero, 1);
    auto *divider = plainBox(ms::detailsDivider, m_content);
    divider->setFixedWidth(1);
    columns->addWidget(divider);
    columns->addWidget(buildSide());
    // Spinner and content share one cell; refresh() shows exactly one of them at a time.
    stack->addWidget(m_spinner, 0, 0);
    stack->addWidget(m_content, 0, 0);
}

QWidget *MangaDetailsScreen::buildSide()
{
    auto *scroll = new QScrollArea(m_content);
    scroll->setFixedWidth(ms::detailsSidePanelWidth);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    scroll->viewport()->setAutoFillBackground(false);
    m_sideBody = new QWidget;
    auto *column = new QVBoxLayout(m_sideBody);
    column->setContentsMargins(
        ms::detailsSideMargin, ms::detailsSideMargin, ms::detailsSideMargin, ms::detailsSideMargin);
    column->setSpacing(12);
    scroll->setWidget(m_sideBody);
    // QScrollArea::setWidget() turns on the widget's background fill, so this has to come after it
    // or the page background behind the panel would be covered.
    m_sideBody->setAutoFillBackground(false);
    return scroll;
}

bool MangaDetailsScreen::showsSpinnerOnly() const
{
    // isVisibleTo() asks whether the part would be visible if the screen were, so the answer is
    // right even before the screen itself is shown.
    return m_spinner->isVisibleTo(this) && !m_content->isVisibleTo(this);
}

QString MangaDetailsScreen::countsText() const
{
    return m_countsChip ? m_countsChip->text() : QString();
}

void MangaDetailsScreen::refresh()
{
    // The full-page spinner is for a load with no record yet. A reload with a record in hand keeps
    // the content up, and so does a failed first load, where the chapter area then carries the
    // error.
    const bool spinnerOnly = m_flow->isLoading() && !m_flow->hasLoadedRecord();
    if (!spinnerOnly) {
        // The parts are rebuilt before the visibility switch below, so the content does not appear
        // half filled.
        rebuildHero();
        rebuildSide();
    }
    m_spinner->setVisible(spinnerOnly);
    m_content->setVisible(!spinnerOnly);
}

void MangaDetailsScreen::rebuildHero()
{
    // The hero is built once for the record on show (again when the full record arrives).
    if (m_countsChip && m_heroForLoaded == m_flow->hasLoadedRecord()) {
        // A hero that still matches the record is updated in place, which keeps its images and
        // buttons alive. The chips are refilled when the counts text has changed; the badge and
        // the button state are set each time.
        if (m_countsChip->text() != m_flow->countsLine())
            fillFactChips();
        m_comments->setBadgeCount(int(m_flow->commentTotal()));
        m_readLatest->setEnabled(m_flow->latestChapter().has_value());
        m_readLatest->setVisible(true);
        return;
    }
    // Remembers which state the hero was built for. If the first load fails it is built with
    // false; when a retry succeeds the flow reports true, the check above no longer matches, and
    // the hero is built again from the full record.
    m_heroForLoaded = m_flow->hasLoadedRecord();
    auto *grid = static_cast<QGridLayout *>(m_hero->layout());
    // takeAt() passes ownership of the item but not of its widget, so both are deleted. This
    // destroys the old chips and buttons too; the member pointers to them are stale until they are
    // reassigned further down, so they must not be used in between.
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Manga &manga = m_flow->manga();

    // Backdrop: the cover, else the image; a plain dark fill without either or on failure.
    const QString backdropUrl = !manga.cover.isEmpty() ? manga.cover : manga.image;
    QWidget *backdrop = nullptr;
    if (backdropUrl.isEmpty()) {
        backdrop = plainBox(ms::detailsBackdropFallback);
    } else {
        ui::RoundedNetworkImage::Options options;
        options.fit = ui::RoundedNetworkImage::Fit::Cover;
        options.cacheWidth = ms::detailsBackdropDecodeWidth;
        options.cacheHeight = ms::detailsBackdropDecodeHeight;
        auto *image = new ui::RoundedNetworkImage(backdropUrl, options);
        image->setPlaceholderView(plainBox(ms::detailsBackdropFallback));
        image->setErrorView(plainBox(ms::detailsBackdropFallback));
        backdrop = image;
    }
    // The flight id comes from the manga the page was opened with, so it stays the same when the
    // loaded record replaces it. MangaLibraryCard derives its hero id from the manga id with the
    // same int conversion. Backdrop, shade and front all go into cell (0, 0), and siblings added
    // later are drawn on top, so this order must be kept.
    grid->addWidget(new ui::PosterHero(int(m_flow->openedWith().id), backdrop, m_hero), 0, 0);
    grid->addWidget(new HeroShade(m_hero), 0, 0);

    auto *front = new QWidget;
    auto *column = new QVBoxLayout(front);
    column->setContentsMargins(
        ms::detailsHeroMargin, ms::detailsHeroMargin, ms::detailsHeroMargin, ms::detailsHeroMargin);
    column->addWidget(new ui::PageBackButton(front), 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(28);
    ui::RoundedNetworkImage::Options posterOptions;
    posterOptions.width = ms::detailsPosterWidth;
    posterOptions.height = ms::detailsPosterHeight;
    posterOptions.radius = ms::detailsPosterRadius;
    posterOptions.cacheWidth = ms::detailsPosterDecodeWidth;
    posterOptions.cacheHeight = ms::detailsPosterDecodeHeight;
    auto *poster = new ui::RoundedNetworkImage(manga.image, posterOptions, front);
    // The fixed size keeps the row's geometry steady whether the image is loading, loaded or
    // replaced by the error view.
    poster->setFixedSize(ms::detailsPosterWidth, ms::detailsPosterHeight);
    poster->setErrorView(plainBox(ms::detailsPosterFallback));
    auto *shadow = new QGraphicsDropShadowEffect(poster);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 10);
    shadow->setColor(ui::style::shadeDeep);
    poster->setGraphicsEffect(shadow);
    row->addWidget(poster, 0, Qt::AlignBottom);

    auto *text = new QVBoxLayout;
    text->setSpacing(10);
    // The stretch pushes the text block down, so its last line ends level with the bottom-aligned
    // poster.
    text->addStretch(1);
    auto *title = textLabel(manga.title, ui::text::heroTitle, front);
    title->setWordWrap(true);
    text->addWidget(title);
    if (manga.subtitle && !manga.subtitle->isEmpty()) {
        auto *subtitle = textLabel(*manga.subtitle, ui::text::heroSubtitle, front);
        subtitle->setWordWrap(true);
        text->addWidget(subtitle);
    }
    auto *chipRow = new QWidget(front);
    m_chipWrap = new WrapLayout(chipRow, 8);
    m_chipWrap->setContentsMargins(0, 0, 0, 0);
    fillFactChips();
    text->addWidget(chipRow);

    // The actions wrap onto a second line where the hero is narrow.
    auto *actionBox = new QWidget(front);
    actionBox->setObjectName(QStringLiteral("mangaActions"));
    auto *actions = new WrapLayout(actionBox, 12);
    actions->setContentsMargins(0, 0, 0, 0);
    auto *readLatest = new HeroActionButton(
        QStringLiteral("READ LATEST"), QStringLiteral("menu_book"), true,
        [this] {
            // The latest chapter is looked up at click time, not captured, so chapters that arrive
            // after the hero was built are used without rewiring the button.
            if (const auto latest = m_flow->latestChapter())
                openReader(*latest);
        },
        front);
    readLatest->setObjectName(QStringLiteral("readLatest"));
    m_readLatest = readLatest;
    m_readLatest->setEnabled(m_flow->latestChapter().has_value());
    actions->addWidget(readLatest);
    m_bookmark = new DetailsIconButton(
        QStringLiteral("bookmark_border"), QStringLiteral("Add to collection"),
        [this] { addToCollection(); }, front);
    actions->addWidget(m_bookmark);
    m_comments = new DetailsIconButton(
        QStringLiteral("chat_bubble_outline"), QStringLiteral("Comments"),
        [this] { openComments(); }, front);
    m_comments->setBadgeCount(int(m_flow->commentTotal()));
    actions->addWidget(m_comments);
    // Likes and dislikes of the manga's comment key; the bar loads and changes them itself.
    if (const auto &bar = titleDetailsServices().reactionBar) {
        // The reaction bar is optional twice over: no factory may be registered, or the factory
        // may return null. Either way the remaining actions stand without it.
        if (QWidget *reactions = bar(m_flow->commentKey(), front)) {
            reactions->setObjectName(QStringLiteral("mangaReactionBar"));
            actions->addWidget(reactions);
        }
    }
    text->addWidget(actionBox);
    row->addLayout(text, 1);
    column->addLayout(row);
    // Owned by `front` through its QObject parent, so the pointer is not kept. It is installed
    // before the front enters the scroll area, so the sizing done there already passes through the
    // filter.
    new PosterFitter(front, poster, ms::detailsPosterMinFrontWidth);
    // A window too short for the front scrolls it rather than cutting it.
    grid->addWidget(DetailsText::scrollArea(front, m_hero), 0, 0);
}

// Empties and refills the chip row without touching the rest of the hero. It is called for a new
// hero and again when the counts line changes, so m_chipWrap must already be installed on its row
// widget.
void MangaDetailsScreen::fillFactChips()
{
    QWidget *row = m_chipWrap->parentWidget();
    while (QLayoutItem *item = m_chipWrap->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList facts = m_flow->infoChips();
    for (int i = 0; i < facts.size(); ++i)
        m_chipWrap->addWidget(new DetailsChip(facts.at(i),
            i == 0 ? std::optional<QString>(QStringLiteral("star")) : std::nullopt, row));
    // The counts chip is added even when there are no facts. Its pointer doubles as the sign that
    // a hero exists, which rebuildHero() tests first, and its text is compared there with the
    // flow's current line.
    m_countsChip = new DetailsChip(m_flow->countsLine(), std::nullopt, row);
    m_chipWrap->addWidget(m_countsChip);
    for (int i = 0; i < m_chipWrap->count(); ++i)
        m_chipWrap->itemAt(i)->widget()->show();
}

void MangaDetailsScreen::rebuildSide()
{
    auto *column = static_cast<QVBoxLayout *>(m_sideBody->layout());
    // An empty column means the first call. The headings, the chip strip and the list layout are
    // made once here and kept; later calls replace what is inside them.
    if (column->count() == 0) {
        m_about = new QWidget(m_sideBody);
        auto *about = new QVBoxLayout(m_about);
        about->setContentsMargins(0, 0, 0, 0);
        about->setSpacing(column->spacing());
        column->addWidget(m_about);
        column->addSpacing(12);
        column->addWidget(heading(QStringLiteral("Volumes"), m_sideBody));
        auto *chipScroll = new QScrollArea(m_sideBody);
        chipScroll->setFrameShape(QFrame::NoFrame);
        // The strip has a fixed height and no vertical scroll bar, so a long row of volume chips
        // scrolls sideways instead of making the panel taller.
        chipScroll->setFixedHeight(48);
        chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chipScroll->setWidgetResizable(true);
        chipScroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
        chipScroll->viewport()->setAutoFillBackground(false);
        m_chipRow = new QWidget;
        auto *chipLayout = new QHBoxLayout(m_chipRow);
        chipLayout->setContentsMargins(0, 0, 0, 0);
        chipLayout->setSpacing(8);
        chipScroll->setWidget(m_chipRow);
        // As with the side body, setWidget() has just switched the fill on, so it is switched off
        // afterwards.
        m_chipRow->setAutoFillBackground(false);
        column->addWidget(chipScroll);
        column->addSpacing(12);
        column->addWidget(heading(QStringLiteral("Chapters"), m_sideBody));
        m_chapterList = new QVBoxLayout;
        m_chapterList->setSpacing(ms::detailsChapterRowGap);
        column->addLayout(m_chapterList);
        column->addStretch(1);
    }
    // The manga on show is the loaded record once there is one (a retry that succeeds included).
    if (m_about->layout()->isEmpty() || m_aboutForLoaded != m_flow->hasLoadedRecord())
        rebuildAbout();
    rebuildChips();
    rebuildChapters();
}

void MangaDetailsScreen::rebuildAbout()
{
    m_aboutForLoaded = m_flow->hasLoadedRecord();
    auto *about = static_cast<QVBoxLayout *>(m_about->layout());
    // Deleting the direct children is enough: the overview label and the tag chips belong to the
    // panel and the tag box and go with them.
    while (QLayoutItem *item = about->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Manga &manga = m_flow->manga();
    about->addWidget(heading(QStringLiteral("Overview"), m_about));
    auto *panel = new QWidget(m_about);
    panel->setObjectName(QStringLiteral("overviewPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the fill and the rounded corners to the panel. A bare rule would also
    // apply to the label inside it. The selector has to match the object name set above.
    panel->setStyleSheet(QStringLiteral("#overviewPanel { background: %1; border-radius: %2px; }")
                             .arg(ui::style::css(ms::detailsPanelFill))
                             .arg(ui::style::radiusPanel));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 14, 16, 14);
    auto *overview
        = textLabel(manga.overview.trimmed().isEmpty() ? QStringLiteral("No description available.")
                                                       : manga.overview,
            ui::text::body, panel);
    overview->setWordWrap(true);
    panelLayout->addWidget(overview);
    about->addWidget(panel);
    if (!manga.tags.isEmpty()) {
        auto *tagBox = new QWidget(m_about);
        auto *tags = new WrapLayout(tagBox, 6);
        tags->setContentsMargins(0, 0, 0, 0);
        for (const QString &tag : manga.tags)
            tags->addWidget(new DetailsChip(tag, std::nullopt, tagBox));
        about->addWidget(tagBox);
    }
    // A missing author and an empty one are treated alike, both giving "Unknown"; the artist below
    // follows the same rule.
    QString author = manga.author.value_or(QString());
    if (author.isEmpty())
        author = QStringLiteral("Unknown");
    QString artist = manga.artist.value_or(QString());
    if (artist.isEmpty())
        artist = QStringLiteral("Unknown");
    about->addWidget(textLabel(QStringLiteral("Author: ") + author, ui::text::body, m_about));
    about->addWidget(textLabel(QStringLiteral("Artist: ") + artist, ui::text::body, m_about));
}

void MangaDetailsScreen::rebuildChips()
{
    const QList<MangaVolume> &volumes = m_flow->volumes();
    // setWidget() placed the row inside the scroll area's viewport, so the first parent is the
    // viewport and the second the scroll area. The whole strip is hidden when there are no
    // volumes.
    m_chipRow->parentWidget()->parentWidget()->setVisible(!volumes.isEmpty());
    // The chips are remade when the volume list differs from the one they were built for. A mere
    // change of selection keeps the widgets and falls through to the loop at the end.
    if (m_chips.isEmpty() || m_chipsFor != volumes) {
        qDeleteAll(m_chips);
        m_chips.clear();
        m_chipsFor = volumes;
        auto *layout = static_cast<QHBoxLayout *>(m_chipRow->layout());
        // Clears what is left in the layout, including the trailing stretch, so that stretches do
        // not pile up over repeated rebuilds.
        while (QLayoutItem *item = layout->takeAt(0))
            delete item;
        if (!volumes.isEmpty()) {
            // The first chip clears the filter by selecting no volume. It must stay at index 0,
            // because the selection loop below counts on it.
            m_chips.append(new MangaVolumeChip(
                QStringLiteral("All"), [this] { detached(m_flow->selectVolume(std::nullopt)); },
                m_chipRow));
            for (const MangaVolume &volume : volumes)
                m_chips.append(new MangaVolumeChip(
                    QStringLiteral("Vol ") + volume.volumeNumber,
                    [this, volume] { detached(m_flow->selectVolume(volume)); }, m_chipRow));
            for (MangaVolumeChip *chip : std::as_const(m_chips))
                layout->addWidget(chip);
        }
        layout->addStretch(1);
    }
    const std::optional<qint64> selected = m_flow->selectedVolumeId();
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setSelected(
            i == 0 ? !selected : (selected && *selected == volumes.at(i - 1).id));
}

// Clears the list and fills it with the first state that applies: spinner, load error, empty note,
// or one row per chapter. The order matters, since an empty list during a load or after a failure
// must not read as "No chapters found."
void MangaDetailsScreen::rebuildChapters()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    while (QLayoutItem *item = m_chapterList->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop above has just deleted the widgets these two pointed to. Resetting them makes the
    // public getters return null unless the matching state is built again below.
    m_chaptersError = nullptr;
    m_chaptersEmpty = nullptr;
    if (m_flow->isLoading() || m_flow->isChaptersLoading()) {
        m_chapterList->addWidget(
            new ui::LoadingSpinner(32, ms::accent, 3, m_sideBody), 0, Qt::AlignHCenter);
        return;
    }
    if (m_flow->loadError()) {
        m_chaptersError = new ui::StatusMessagePanel(
            QStringLiteral("error_outline"), *m_flow->loadError(), {}, QStringLiteral("Try Again"),
            [this] { detached(m_flow->loadAll()); }, m_sideBody);
        m_chapterList->addWidget(m_chaptersError);
        return;
    }
    if (m_flow->chapters().isEmpty()) {
        m_chaptersEmpty = textLabel(QStringLiteral("No chapters found."),
            ui::text::body.withColour(ms::whiteF(0.6)), m_sideBody);
        m_chapterList->addWidget(m_chaptersEmpty);
        return;
    }
    for (const MangaChapter &chapter : m_flow->chapters()) {
        auto *row = new MangaChapterRow(
            chapter, [this, chapter] { openReader(chapter); }, m_sideBody);
        m_rows.append(row);
        m_chapterList->addWidget(row);
    }
}

// Hands the opener this widget, from which the standard opener finds the navigator, and the
// chapters currently on show, so an active volume filter decides which list the reader gets. An
// empty opener makes the call do nothing.
void MangaDetailsScreen::openReader(const MangaChapter &chapter)
{
    if (m_openReader)
        m_openReader(this, m_flow->manga().title, chapter, m_flow->chapters());
}

void MangaDetailsScreen::openComments()
{
    CommentsPanel::open(
        this, m_flow->commentKey(), m_flow->openedWith().title, int(m_flow->commentTotal()));
}

namespace {

// The collection sheet for the manga's comment key; a success toast when the manga was added.
QCoro::Task<void> addMangaToCollection(QPointer<MangaDetailsScreen> screen, qint64 contentId)
{
    const auto &sheet = titleDetailsServices().addToCollection;
    if (!sheet || !screen)
        co_return;
    bool added = false;
    try {
        added = co_await sheet(screen, contentId);
    } catch (...) {
        // The sheet shows its own failures.
    }
    // The screen may have gone during the wait, so it is checked again before it is used as the
    // toast's parent. A sheet closed without adding, or one that threw, leaves `added` false and
    // shows no toast.
    if (!screen || !added)
        co_return;
    ui::showSuccessToast(screen, QStringLiteral("Added to collection"), QStringLiteral("Success"));
}

} // namespace

void MangaDetailsScreen::addToCollection()
{
    // The session is held in a QPointer, so one that was never given or has been destroyed counts
    // as signed out and leads to the sign-in toast.
    if (m_session && m_session->isAuthenticated()) {
        detached(addMangaToCollection(this, m_flow->commentKey()));
        return;
    }
    ui::showWarningToast(this, QStringLiteral("Please sign in to add to collections"),
        QStringLiteral("Sign In Required"));
}

} // namespace navro
