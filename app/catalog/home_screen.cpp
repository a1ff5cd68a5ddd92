#include "app/catalog/home_screen.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/content_poster_card.h"
#include "app/catalog/home_backdrop.h"
#include "app/catalog/home_cards.h"
#include "app/catalog/home_drag_scroller.h"
#include "app/catalog/home_page_state.h"
#include "app/catalog/home_sections.h"
#include "app/catalog/section_header.h"
#include "app/catalog/spotlight_carousel.h"
#include "app/core/common/detached.h"
#include "app/ui/icon_set.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace navro {

namespace cs = catalog::style;

namespace {

enum Slot {
    SpotlightSlot,
    ChipsSlot,
    TrendingSlot,
    SeriesSlot,
    MoviesSlot,
    FollowSlot,
    MangaSlot,
    PostsSlot,
    FooterSlot,
    SlotCount
};
constexpr int gapAfter[SlotCount] = {18, 28, 36, 36, 36, 36, 36, 48, 60};

// The scrolling page's content: transparent over the screen's backdrop.
class HomePage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { }
};

QString idsOf(const QList<ContentItem> &items)
{
    QString text;
    for (const ContentItem &item : items)
        text += QString::number(item.id) + QLatin1Char(',');
    return text;
}

// A horizontal row of cards with its own scroll position, `height` high.
QScrollArea *horizontalRow(int height, QWidget *cards)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(cards);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(height);
    area->viewport()->setAutoFillBackground(false);
    cards->setAutoFillBackground(false); // the scroll area turned it on
    cards->adjustSize();
    new HomeDragScroller(area, Qt::Horizontal);
    return area;
}

ui::ShellNavigation *shellNavigationOf(QWidget *w)
{
    for (QObject *o = w; o; o = o->parent())
        if (auto *nav = o->findChild<ui::ShellNavigation *>(QString(), Qt::FindDirectChildrenOnly))
            return nav;
    return nullptr;
}

} // namespace

HomeScreen::HomeScreen(
    ContentApi &api, AuthSession *session, const TitleRoutes &routes, QWidget *parent)
    : QWidget(parent)
    , m_state(new HomePageState(api, session, this))
    , m_routes(routes)
{
    setObjectName(QStringLiteral("homeScreen"));
    m_stack = new QStackedLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->verticalScrollBar()->setStyleSheet(cs::scrollBarSheet());
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new HomePage;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The page is never shorter than its sections: when a row arrives and the page grows, the
    // sections above it keep their heights instead of being squeezed under one another.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    for (int i = 0; i < SlotCount; ++i) {
        auto *slot = new QWidget(m_content);
        auto *box = new QVBoxLayout(slot);
        box->setContentsMargins(
            i == FooterSlot ? cs::sidePadding : 0, 0, i == FooterSlot ? cs::sidePadding : 0, 0);
        box->setSpacing(0);
        column->addWidget(slot);
        column->addSpacing(gapAfter[i]);
        m_slots.append(slot);
        m_signatures.append(QStringLiteral("-"));
    }
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false); // the scroll area turned it on
    new HomeDragScroller(m_scroll, Qt::Vertical);
    m_stack->addWidget(m_scroll);

    connect(m_state, &HomePageState::changed, this, [this] { rebuild(); });
    connect(m_state, &HomePageState::loadErrorShown, this, [this] {
        ui::showErrorToast(this, QStringLiteral("Failed to load anime content. Please try again."),
            QStringLiteral("Zuzad Stream Error"));
    });
    rebuild();
    m_state->start();
}

HomeScreen::~HomeScreen()
{
    m_state->dispose();
}

bool HomeScreen::showsErrorView() const
{
    return m_errorView && m_stack->currentWidget() == m_errorView;
}

QWidget *HomeScreen::section(const QString &name) const
{
    return m_content->findChild<QWidget *>(name);
}

void HomeScreen::selectGenre(int index)
{
    if (index == m_genre)
        return;
    m_genre = index;
    if (auto *bar = m_content->findChild<GenreChipBar *>())
        bar->setSelected(index);
    rebuild();
}

void HomeScreen::openSection(int index)
{
    if (ui::ShellNavigation *navigation = shellNavigationOf(this))
        navigation->setIndex(index);
}

void HomeScreen::openContent(const ContentItem &item)
{
    if (item.type == QLatin1String("movie")) {
        if (m_routes.movieDetails)
            pushTitleRoute(this, m_routes.movieDetails(item));
    } else if (item.type == QLatin1String("series") || item.type == QLatin1String("serie")) {
        if (m_routes.seriesDetails)
            pushTitleRoute(this, m_routes.seriesDetails(item));
    }
}

void HomeScreen::openPost(const CommunityPost &post)
{
    if (!m_routes.postDetails)
        return;
    detached(showPost(post));
}

QCoro::Task<void> HomeScreen::showPost(CommunityPost post)
{
    ui::Navigator *navigator = ui::Navigator::of(this);
    if (!navigator)
        co_return;
    QPointer<HomePageState> state(m_state);
    co_await navigator->push(m_routes.postDetails(post));
    if (state)
        state->reloadIfStale();
}

QWidget *HomeScreen::titleRow(const QString &name, const QString &title,
    const QList<ContentItem> &items, bool ranked, const QString &emptyText)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    if (items.isEmpty()) {
        column->addWidget(
            new SectionHeader({title, QStringLiteral("See all"), {}, nullptr, nullptr}));
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(cs::sidePadding, 8, cs::sidePadding, 8);
        layout->setSpacing(10);
        auto *icon = new QLabel;
        icon->setPixmap(ui::IconSet::pixmap(QStringLiteral("movie"), 20, cs::whiteF(0.35), 2.0));
        layout->addWidget(icon);
        auto *text = new QLabel(emptyText);
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("emptyFilterLine"));
        text->setStyleSheet(ui::style::textStyleSheet(cs::whiteF(0.55), ui::style::textLarge));
        layout->addWidget(text, 1);
        column->addWidget(line);
        return row;
    }
    auto *cards = new QWidget;
    auto *layout = new QHBoxLayout(cards);
    layout->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    layout->setSpacing(14);
    int rank = 0;
    for (const ContentItem &item : items.mid(0, 12)) {
        ContentPosterCard::Options options;
        options.width = cs::homeCardWidth;
        if (ranked)
            options.rank = ++rank;
        options.onTap = [this, item] { openContent(item); };
        layout->addWidget(new ContentPosterCard(item, options));
    }
    QScrollArea *area = horizontalRow(cs::rowHeight, cards);
    column->addWidget(new SectionHeader({title, QStringLiteral("See all"), {}, nullptr, area}));
    column->addWidget(area);
    return row;
}

QWidget *HomeScreen::mangaRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("mangaRow"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *cards = new QWidget;
    auto *layout = new QHBoxLayout(cards);
    layout->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    layout->setSpacing(12);
    for (const Manga &manga : m_state->manga())
        layout->addWidget(new HomeMangaCard(manga, [this, manga] {
            if (m_routes.mangaDetails)
                pushTitleRoute(this, m_routes.mangaDetails(manga));
        }));
    QScrollArea *area = horizontalRow(cs::rowHeight, cards);
    column->addWidget(new SectionHeader({QStringLiteral("Popular Manga"), QStringLiteral("See all"),
        [this] { openSection(2); }, nullptr, area}));
    column->addWidget(area);
    return row;
}

QWidget *HomeScreen::followRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("followRow"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *cards = new QWidget;
    auto *layout = new QHBoxLayout(cards);
    layout->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    layout->setSpacing(14);
    for (const FollowSummary &user : m_state->whoToFollow())
        layout->addWidget(new FollowSuggestionCard(user, [this, user] {
            if (m_routes.userProfile)
                pushTitleRoute(
                    this, m_routes.userProfile(user.id, user.displayName(), user.username));
        }));
    QScrollArea *area = horizontalRow(cs::followRowHeight, cards);
    column->addWidget(
        new SectionHeader({QStringLiteral("Who to Follow"), std::nullopt, {}, nullptr, area}));
    column->addWidget(area);
    return row;
}

QWidget *HomeScreen::postsRow()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("postsRow"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new SectionHeader({QStringLiteral("Trending Discussions"),
        QStringLiteral("View more"), [this] { openSection(3); }, nullptr, nullptr}));
    auto *cards = new QHBoxLayout;
    cards->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    cards->setSpacing(16);
    for (const CommunityPost &post : m_state->posts().mid(0, 3))
        cards->addWidget(makeHomePostCard(post, [this, post] { openPost(post); }), 1);
    column->addLayout(cards);
    return row;
}

void HomeScreen::rebuild()
{
    if (m_state->hasError()) {
        // Made when first needed: most starts never show it.
        if (!m_errorView) {
            m_errorView = new HomeErrorView([this] { detached(m_state->loadRows(true)); }, this);
            m_stack->addWidget(m_errorView);
        }
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    m_stack->setCurrentWidget(m_scroll);
    const bool loading = m_state->isLoading();
    const QString genre = HomePageState::homeGenreFilters.value(m_genre);

    const auto fill
        = [this](int slot, const QString &signature, const std::function<QWidget *()> &make) {
              if (m_signatures[slot] == signature)
                  return;
              m_signatures[slot] = signature;
              QLayout *box = m_slots[slot]->layout();
              while (QLayoutItem *item = box->takeAt(0)) {
                  delete item->widget();
                  delete item;
              }
              if (QWidget *w = make())
                  box->addWidget(w);
          };
    // The HomeSection rule: a skeleton while the list is empty and loading, nothing when empty.
    const auto rowRule = [loading](bool empty, const QString &name, bool discussion,
                             const std::function<QWidget *()> &make) -> std::function<QWidget *()> {
        if (!empty)
            return make;
        if (!loading)
            return [] { return nullptr; };
        return [name, discussion]() -> QWidget * {
            QWidget *skeleton = discussion ? static_cast<QWidget *>(new DiscussionRowSkeleton)
                                           : static_cast<QWidget *>(new RowSkeleton);
            skeleton->setObjectName(name + QStringLiteral("Skeleton"));
            return skeleton;
        };
    };

    const QString spotlightSignature = loading ? QStringLiteral("loading")
        : m_state->featured().isEmpty()
        ? (m_state->featuredFailed() ? QStringLiteral("failed") : QStringLiteral("empty"))
        : idsOf(m_state->featured());
    fill(SpotlightSlot, spotlightSignature, [this, loading]() -> QWidget * {
        if (loading) {
            auto *skeleton = new SpotlightSkeleton;
            skeleton->setObjectName(QStringLiteral("spotlightSkeleton"));
            return skeleton;
        }
        if (m_state->featured().isEmpty()) {
            // The featured load has ended without titles: a failure offers to try again; an
            // empty answer leaves the panel plain. Nothing spins once nothing is on its way.
            auto *panel = new QWidget;
            panel->setObjectName(m_state->featuredFailed() ? QStringLiteral("spotlightFailed")
                                                           : QStringLiteral("spotlightEmpty"));
            panel->setFixedHeight(480);
            panel->setAttribute(Qt::WA_StyledBackground);
            panel->setStyleSheet(QStringLiteral("#") + panel->objectName()
                + QStringLiteral(" { background: ") + ui::style::css(ui::style::panelFill)
                + QStringLiteral("; }"));
            auto *box = new QVBoxLayout(panel);
            if (m_state->featuredFailed())
                box->addWidget(new HomeErrorView(QStringLiteral("Spotlight Unavailable"),
                                   QStringLiteral("The featured titles could not be loaded."),
                                   [this] { detached(m_state->loadRows(true)); }),
                    0, Qt::AlignCenter);
            return panel;
        }
        auto *carousel = new SpotlightCarousel(
            m_state->featured(), [this](const ContentItem &item) { openContent(item); });
        m_spotlight = carousel;
        return carousel;
    });
    fill(ChipsSlot, loading ? QStringLiteral("hidden") : QStringLiteral("shown"),
        [this, loading]() -> QWidget * {
            if (loading)
                return nullptr;
            auto *bar = new GenreChipBar(
                HomePageState::homeGenreFilters, m_genre, [this](int i) { selectGenre(i); },
                [this] { detached(m_state->loadRows(true)); });
            bar->setObjectName(QStringLiteral("genreChipBar"));
            return bar;
        });
    const auto signature = [loading](const QString &ids, const QString &extra = {}) -> QString {
        return (ids.isEmpty() && loading ? QStringLiteral("skeleton") : ids) + QLatin1Char('|')
            + extra;
    };
    fill(TrendingSlot, signature(idsOf(m_state->trending())),
        rowRule(m_state->trending().isEmpty(), QStringLiteral("trendingRow"), false, [this] {
            return titleRow(QStringLiteral("trendingRow"), QStringLiteral("Trending Zuzad"),
                m_state->trending(), true, {});
        }));
    const QList<ContentItem> series = HomePageState::filterByGenre(m_state->series(), m_genre);
    const QList<ContentItem> movies = HomePageState::filterByGenre(m_state->movies(), m_genre);
    const QString emptyEnd = QStringLiteral("\". Try selecting \"All\".");
    fill(SeriesSlot, signature(idsOf(m_state->series()), idsOf(series) + genre),
        rowRule(m_state->series().isEmpty(), QStringLiteral("seriesRow"), false,
            [this, series, genre, emptyEnd] {
                return titleRow(QStringLiteral("seriesRow"), QStringLiteral("New Simulcasts"),
                    series, false, QStringLiteral("No series found in \"") + genre + emptyEnd);
            }));
    fill(MoviesSlot, signature(idsOf(m_state->movies()), idsOf(movies) + genre),
        rowRule(m_state->movies().isEmpty(), QStringLiteral("moviesRow"), false,
            [this, movies, genre, emptyEnd] {
                return titleRow(QStringLiteral("moviesRow"), QStringLiteral("Zuzad Movies"), movies,
                    false, QStringLiteral("No movies found in \"") + genre + emptyEnd);
            }));
    QString followIds;
    for (const FollowSummary &user : m_state->whoToFollow())
        followIds += QString::number(user.id) + QLatin1Char(',');
    fill(FollowSlot, followIds,
        [this]() -> QWidget * { return m_state->whoToFollow().isEmpty() ? nullptr : followRow(); });
    QString mangaIds;
    for (const Manga &manga : m_state->manga())
        mangaIds += QString::number(manga.id) + QLatin1Char(',');
    fill(MangaSlot, signature(mangaIds),
        rowRule(m_state->manga().isEmpty(), QStringLiteral("mangaRow"), false,
            [this] { return mangaRow(); }));
    QString postIds;
    for (const CommunityPost &post : m_state->posts())
        postIds += QString::number(post.id) + QLatin1Char(',');
    fill(PostsSlot, signature(postIds),
        rowRule(m_state->posts().isEmpty(), QStringLiteral("postsRow"), true,
            [this] { return postsRow(); }));
    if (m_painted)
        makeFooter();
    orderTabChain();
}

void HomeScreen::makeFooter()
{
    if (m_footerMade)
        return;
    m_footerMade = true;
    auto *footer = new HomeFooterPanel([this](int i) { openSection(i); });
    footer->setObjectName(QStringLiteral("homeFooter"));
    m_slots[FooterSlot]->layout()->addWidget(footer);
    orderTabChain();
}

void HomeScreen::orderTabChain()
{
    // The window's focus chain lists widgets in the order they were made, and the rows arrive in
    // any order: collect the page's focusable widgets slot by slot (keeping each slot's own order)
    // and chain them in that order.
    QList<QList<QWidget *>> bySlot(m_slots.size());
    for (QWidget *w = m_content->nextInFocusChain(); w && w != m_content;
         w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        for (int i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i]->isAncestorOf(w)) {
                bySlot[i].append(w);
                break;
            }
        }
    }
    QWidget *previous = nullptr;
    for (const QList<QWidget *> &widgets : bySlot) {
        for (QWidget *w : widgets) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

void HomeScreen::paintEvent(QPaintEvent *event)
{
    if (!m_painted) {
        // The footer is below the fold of the first frame: it is made once that frame is drawn.
        m_painted = true;
        QTimer::singleShot(0, this, &HomeScreen::makeFooter);
    }
    QPainter p(this);
    if (showsErrorView()) {
        m_backdrop = QPixmap();
        p.fillRect(rect(), cs::pageBackground);
        return;
    }
    // Every picture and card that changes repaints the backdrop behind it: those repaints draw
    // it from a picture of it. A paint of the whole page (the first one, or after a resize)
    // draws it straight, which costs the same as making the picture; the picture is made when a
    // part of the page is repainted, so a page that is only drawn whole keeps no copy of itself.
    const qreal dpr = devicePixelRatioF();
    const bool current = m_backdrop.size() == size() * dpr && m_backdrop.devicePixelRatio() == dpr;
    if (!current && event->rect().contains(rect())) {
        m_backdrop = QPixmap();
        paintBackdrop(p);
        return;
    }
    if (!current) {
        m_backdrop = QPixmap(size() * dpr);
        m_backdrop.setDevicePixelRatio(dpr);
        QPainter backdrop(&m_backdrop);
        paintBackdrop(backdrop);
    }
    p.drawPixmap(0, 0, m_backdrop);
}

void HomeScreen::paintBackdrop(QPainter &p) const
{
    p.fillRect(rect(), cs::pageBackground);
    HomeGlowPainter::paint(p, size());
    HomeDotGridPainter::paint(p, size());
    // The watermark: turned a quarter clockwise in a strip 18 from the right edge, between 520
    // from the top and 120 from the bottom.
    const int length = height() - 520 - 120;
    if (length <= 0)
        return;
    p.save();
    p.translate(width() - 18, 520);
    p.rotate(90);
    QFont f = font();
    f.setPixelSize(ui::style::textCaption);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(f);
    p.setPen(cs::whiteF(0.12));
    p.drawText(QRectF(0, 0, length, 14), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("NAVRO • STREAMING 2026"));
    p.restore();
}

} // namespace navro
