#pragma once

#include "app/shell/shell_screens.h"
#include "app/shell/shell_services.h"
#include "app/shell/sidebar_rules.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace navro::ui {
class ShellNavigation;
}

namespace navro::shell {

class AccountDrawerMenuItem;

// The card that opens beside the rail's avatar: who is signed in (or a guest card), the level of
// a signed-in user, the shortcuts of the "ACTIVITY" and "APP SETTINGS" groups, and Sign Out. It
// covers the window with a backdrop that closes it on a tap; every action closes it first and then
// opens its screen on the content pane's navigator. The session is read once, when it is built.
class AccountDrawer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardWidth = 286;

    AccountDrawer(ShellServices services, ui::ShellNavigation &navigation,
        const OverlayPlacement &placement, std::function<void()> closeAction, QWidget *window);

    void close();
    // Closes, then pushes the destination's screen on the pane's navigator when it is mounted.
    void openScreen(ShellDestination destination);
    void openSignIn() { openScreen(ShellDestination::signIn); }
    void signOut();
    // The user card's tap: the profile when signed in at that moment, else the sign-in screen.
    void openUserCard();

    bool isSignedIn() const { return m_signedIn; }
    QString nameText() const { return m_name; }
    QString hintText() const { return m_hint; }
    QWidget *userCard() const { return m_userCard; }
    QWidget *levelBox() const { return m_levelBox; }
    QPushButton *signOutButton() const { return m_signOut; }
    QList<AccountDrawerMenuItem *> menuItems() const { return m_items; }
    QStringList groupTitles() const;
    QScrollArea *menuArea() const { return m_menuArea; }
    QFrame *card() const { return m_card; }
    OverlayPlacement placement() const { return m_placement; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUserCard(QWidget *parent);
    void placeCard();

    ShellServices m_services;
    QPointer<ui::ShellNavigation> m_navigation;
    OverlayPlacement m_placement;
    std::function<void()> m_closeAction;
    bool m_closed = false;
    bool m_signedIn = false;
    QString m_name;
    QString m_hint;

    QFrame *m_card = nullptr;
    QWidget *m_userCard = nullptr;
    QWidget *m_levelBox = nullptr;
    QScrollArea *m_menuArea = nullptr;
    QWidget *m_menu = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_signOut = nullptr;
    QList<AccountDrawerMenuItem *> m_items;
    QList<QLabel *> m_groupLabels;
};

} // namespace navro::shell
