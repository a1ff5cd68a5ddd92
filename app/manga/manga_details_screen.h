#pragma once

#include "app/manga/manga_details_flow.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace navro {

class AuthSession;
class ContentApi;
class DetailsChip;
class DetailsIconButton;
class MangaChapterRow;
class WrapLayout;
class MangaVolumeChip;
namespace ui {
class StatusMessagePanel;
}

// The page of one manga: the backdrop hero (cover, else image, inside the poster flight) with
// the poster, title, subtitle, chips, "READ LATEST" and the bookmark and comments buttons; the
// side panel with the overview, tags, author and artist, the volume filter and the chapter list,
// from which (and from "READ LATEST") the chapter reader opens on the same navigator. Its flow
// (MangaDetailsFlow) holds the state; this widget shows it.
class MangaDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    // Opens a reader: the manga title, the chapter and the chapters on show.
    using ReaderOpener
        = std::function<void(QWidget *from, QString title, MangaChapter, QList<MangaChapter>)>;

    MangaDetailsScreen(
        ContentApi &api, AuthSession *session, Manga manga, QWidget *parent = nullptr);
    MangaDetailsScreen(MangaDetailsFlow::Sources sources, AuthSession *session, Manga manga,
        ReaderOpener openReader, QWidget *parent = nullptr);

    MangaDetailsFlow &flow() { return *m_flow; }
    // The reader of `api` for the chapters, pushed with a page route on the navigator of `from`.
    static ReaderOpener standardReaderOpener(ContentApi &api);

    // Parts of the page (null until shown).
    QWidget *readLatestButton() const { return m_readLatest; }
    QList<MangaVolumeChip *> volumeChips() const { return m_chips; }
    QList<MangaChapterRow *> chapterRows() const { return m_rows; }
    QString countsText() const;
    ui::StatusMessagePanel *chaptersError() const { return m_chaptersError; }
    QLabel *chaptersEmpty() const { return m_chaptersEmpty; }
    bool showsSpinnerOnly() const;
    void openReader(const MangaChapter &chapter);
    void addToCollection();
    void openComments();
    DetailsIconButton *commentsButton() const { return m_comments; }

private:
    void build();
    void refresh();
    void rebuildHero();
    void rebuildSide();
    // The overview, tags, author and artist of the manga on show.
    void rebuildAbout();
    void rebuildChips();
    void fillFactChips();
    void rebuildChapters();
    QWidget *buildHero();
    QWidget *buildSide();

    MangaDetailsFlow *m_flow;
    QPointer<AuthSession> m_session;
    ReaderOpener m_openReader;
    QWidget *m_spinner = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_hero = nullptr;
    WrapLayout *m_chipWrap = nullptr;
    DetailsChip *m_countsChip = nullptr;
    DetailsIconButton *m_bookmark = nullptr;
    DetailsIconButton *m_comments = nullptr;
    QWidget *m_readLatest = nullptr;
    QWidget *m_chipRow = nullptr;
    QList<MangaVolumeChip *> m_chips;
    QVBoxLayout *m_chapterList = nullptr;
    QList<MangaChapterRow *> m_rows;
    ui::StatusMessagePanel *m_chaptersError = nullptr;
    QLabel *m_chaptersEmpty = nullptr;
    QWidget *m_sideBody = nullptr;
    bool m_heroForLoaded = false;
    QWidget *m_about = nullptr;
    bool m_aboutForLoaded = false;
    QList<MangaVolume> m_chipsFor;
};

} // namespace navro
