#pragma once

#include "app/catalog/spotlight_carousel.h"
#include "app/catalog/title_routes.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QPainter;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace navro {

class AuthSession;
class ContentApi;
class GenreChipBar;
class HomePageState;

// The home section: one vertically scrolling page with the spotlight of featured titles, the
// genre chips, the rows (Trending Zuzad, New Simulcasts, Zuzad Movies, Who to Follow, Popular
// Manga, Trending Discussions) and the footer, over the two painted backdrops and the watermark;
// or, when nothing could be loaded, the error view alone. Its data comes from HomePageState.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    HomeScreen(ContentApi &api, AuthSession *session, const TitleRoutes &routes,
        QWidget *parent = nullptr);
    ~HomeScreen() override;

    HomePageState *state() const { return m_state; }
    int selectedGenre() const { return m_genre; }
    void selectGenre(int index);
    // Pushes the details of a "movie" or a "series"/"serie" (exact); any other type opens nothing.
    void openContent(const ContentItem &item);
    // Opens the post and reloads stale rows when it is closed.
    void openPost(const CommunityPost &post);
    bool showsErrorView() const;
    SpotlightCarousel *spotlight() const { return m_spotlight; }
    QScrollArea *page() const { return m_scroll; }
    // The named section widget (objectName), or nullptr: "trendingRow", "seriesRow",
    // "moviesRow", "followRow", "mangaRow", "postsRow", their "...Skeleton" forms,
    // "spotlightSkeleton", "genreChipBar", "homeFooter" (once the page has been drawn).
    QWidget *section(const QString &name) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBackdrop(QPainter &painter) const;
    void rebuild();
    // The footer, below the fold: made once, after the page's first frame.
    void makeFooter();
    // Tab follows the page from top to bottom, whatever order its sections arrived in.
    void orderTabChain();
    void openSection(int index);
    QCoro::Task<void> showPost(CommunityPost post);
    QWidget *titleRow(const QString &name, const QString &title, const QList<ContentItem> &items,
        bool ranked, const QString &emptyText);
    QWidget *mangaRow();
    QWidget *followRow();
    QWidget *postsRow();

    HomePageState *m_state;
    const TitleRoutes &m_routes;
    int m_genre = 0;
    // The backdrop behind the page at the screen's size, drawn once per size.
    QPixmap m_backdrop;
    QStackedLayout *m_stack;
    QWidget *m_errorView = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QList<QWidget *> m_slots;
    QList<QString> m_signatures;
    QPointer<SpotlightCarousel> m_spotlight;
    bool m_painted = false;
    bool m_footerMade = false;
};

} // namespace navro
