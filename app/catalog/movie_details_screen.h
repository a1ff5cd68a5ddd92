#pragma once

#include "app/catalog/title_routes.h"
#include "app/core/records/content_item.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QStackedLayout;

namespace navro {

class AuthSession;
class ContentApi;
class DetailsIconButton;
class DetailsVeil;
class MovieDetailsState;

// The page of one movie: while the credits and the newest movies load, a centred progress
// indicator; then the hero (backdrop, poster, title, fact chips, "PLAY NOW" and the actions) and
// the side panel (overview, cast and crew, "More Like This").
class MovieDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    MovieDetailsScreen(ContentApi &api, AuthSession *session, const TitleRoutes &routes,
        ContentItem movie, QWidget *parent = nullptr);

    MovieDetailsState &state() const { return *m_state; }

    // The actions, as their buttons run them.
    void play();
    void addToCollection();
    void showDetails();
    void openComments();
    void share();
    void showAllCredits();

private:
    void buildHero();
    void build();
    QCoro::Task<void> runAddToCollection();

    const TitleRoutes &m_routes;
    MovieDetailsState *m_state;
    QStackedLayout *m_stack;
    QWidget *m_loadingView;
    QPointer<QWidget> m_content;
    QHBoxLayout *m_row = nullptr;
    bool m_built = false;
    QPointer<DetailsIconButton> m_commentsButton;
    DetailsVeil *m_veil;
};

} // namespace navro
