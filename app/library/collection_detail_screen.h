#pragma once

#include "app/core/records/manga.h"
#include "app/library/collection.h"
#include "app/library/library_page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class QStackedWidget;

namespace navro {

class AuthSession;
class SegmentedSelector;
struct TitleRoutes;

namespace ui {
class Route;
}

namespace library {

class LibraryListView;

// One collection's titles in three tabs, Movies, Series and Manga, each a grid of poster cards
// (kept alive, so each keeps its scroll position); a tap opens the title's details page. Loads the
// collection when it opens and from "RETRY"; a failure shows its text without "Exception: ".
class CollectionDetailScreen : public LibraryPage
{
    Q_OBJECT
public:
    // The titles of a collection by kind, in the collection's order: "movie"; "serie" and
    // "series"; "manga". Other kinds are in none of them.
    struct Kinds
    {
        QList<ContentItem> movies;
        QList<ContentItem> series;
        QList<ContentItem> manga;
    };
    static Kinds sortByKind(const QList<ContentItem> &items);
    // The details page a title opens (nullptr for an unknown kind or a manga without its manga
    // id).
    static ui::Route *routeFor(const ContentItem &item, const TitleRoutes &routes);
    // The manga a collection's manga item stands for.
    static Manga mangaOf(const ContentItem &item);
    // "1 item", "n items".
    static QString countText(qsizetype count);

    CollectionDetailScreen(qint64 collectionId, QPointer<AuthSession> session,
        const TitleRoutes *routes, QWidget *parent = nullptr);

    QCoro::Task<void> load();

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    QString failureText() const { return m_errorText; }
    int selectedTab() const { return m_selectedTab; }
    void selectTab(int tab);
    const std::optional<Collection> &collection() const { return m_collection; }
    const Kinds &kinds() const { return m_kinds; }
    // The grid of a tab (tests), once loaded.
    LibraryListView *grid(int tab) const;
    SegmentedSelector *tabs() const { return m_tabs; }
    void open(const ContentItem &item);

private:
    void rebuild();
    QWidget *makeTabPage(const QList<ContentItem> &items, int tab);

    qint64 m_collectionId;
    QPointer<AuthSession> m_session;
    const TitleRoutes *m_routes;
    bool m_loading = true;
    bool m_failed = false;
    QString m_errorText;
    int m_selectedTab = 0;
    std::optional<Collection> m_collection;
    Kinds m_kinds;
    SegmentedSelector *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<LibraryListView *> m_grids;
    quint64 m_generation = 0;
};

} // namespace library
} // namespace navro
