#pragma once

#include "app/catalog/title_routes.h"
#include "app/core/records/content_item.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace navro {

class AuthSession;
class ContentApi;
class DetailsIconButton;
class DetailsVeil;
class SeriesDetailsState;

// The page of one series: while loading (and during a season switch), a centred progress
// indicator; then the hero (backdrop, poster, title, fact chips, "PLAY NOW", the actions, the
// "Episodes" heading with the season button and the episode grid) and the side panel (overview,
// cast and crew, "Similar TV Shows"). When no episode list could be read, the grid's place shows
// the failure with "Retry".
class SeriesDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    SeriesDetailsScreen(ContentApi &api, AuthSession *session, const TitleRoutes &routes,
        ContentItem series, QWidget *parent = nullptr);

    SeriesDetailsState &state() const { return *m_state; }

    void playFirstEpisode();
    void addToCollection();
    void showDetails();
    void openComments();
    void share();
    void showAllCredits();
    void showSeasonPicker();

private:
    void rebuild();
    QWidget *episodesSection();
    QCoro::Task<void> runAddToCollection();

    SeriesDetailsState *m_state;
    QStackedLayout *m_stack;
    QWidget *m_loadingView;
    QPointer<QWidget> m_content;
    QPointer<DetailsIconButton> m_commentsButton;
    DetailsVeil *m_veil;
};

} // namespace navro
