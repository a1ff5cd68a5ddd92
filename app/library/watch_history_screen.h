#pragma once

#include "app/library/history_entry.h"
#include "app/library/library_button.h"
#include "app/library/library_list_view.h"
#include "app/library/library_page.h"
#include "app/ui/paged_list_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>

namespace navro {

class AuthSession;
class WatchHistoryService;

namespace library {

class LibraryButton;
class LibraryListView;

// The titles the user watched, newest first, as a paged list of rows (pages of 40; the next one
// 400 px before the end): a row plays its title again from where it was left (in the embedded
// player, and only from an https address), its remove button removes that entry, and
// "CLEAR ALL HISTORY" (shown while the list has entries) clears it after asking.
class WatchHistoryScreen : public LibraryPage
{
    Q_OBJECT
public:
    // Plays a title (the product's player; tests give their own).
    using Player = std::function<void(QWidget *from, const ContentItem &title)>;

    WatchHistoryScreen(QPointer<AuthSession> session, Player player, QWidget *parent = nullptr);
    ~WatchHistoryScreen() override;

    ui::PagedListController *controller() const { return m_controller; }
    QCoro::Task<ui::PageResult> loadPage(int page, int limit);
    // Plays the title when its address is https; otherwise the error toast "This title cannot be
    // played from history.".
    void openEntry(const ContentItem &title);
    // Removes this entry (its own id) from the history and its row from the list; one removal at
    // a time.
    QCoro::Task<void> removeEntry(QJsonObject entry);
    void confirmClearAll();
    QCoro::Task<void> clearAll();

    bool isRemoving() const { return m_removing; }
    LibraryListView *list() const { return m_list; }
    LibraryButton *clearButton() const { return m_clearButton; }

    // The product's player: the title's page address as an embed source, from where the playback
    // settings resume it, on the window's outermost navigator.
    static void playFromHistory(QWidget *from, const ContentItem &title);

private:
    void rebuild();

    QPointer<AuthSession> m_session;
    Player m_player;
    std::unique_ptr<WatchHistoryService> m_service;
    ui::PagedListController *m_controller;
    LibraryButton *m_clearButton;
    QPointer<LibraryListView> m_list;
    bool m_removing = false;
    int m_shown = -1;
};

} // namespace library
} // namespace navro
