#pragma once

#include "app/shell/account_drawer.h"
#include "app/shell/shell_services.h"
#include "app/shell/sidebar_auth_view.h"
#include "app/shell/sidebar_rules.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace navro {
class AuthSession;
}

namespace navro::ui {
class ShellNavigation;
}

namespace navro::shell {

class AccountDrawer;
class RailSelectionIndicator;
class SidebarIconButton;
class SidebarNavItem;

// The rail at the left of the desktop shell: the logo button, the four section entries with the
// sliding selection bar, the notifications button (signed-in users), the update button (while an
// update is known) and the avatar entry, which opens the account drawer. It reports section
// choices through its selection callback (the logo chooses section 0).
class Sidebar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int railWidth = 66;
    static constexpr int inset = 8;

    Sidebar(ShellServices services, ui::ShellNavigation &navigation,
        std::function<void(int)> onSelect, QWidget *parent = nullptr);
    ~Sidebar() override;

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }

    void toggleAccountDrawer();
    void toggleNotificationsPanel();
    void closeNotificationsOverlay();
    void openNotificationsScreen();

    // What the rail shows now.
    SidebarAuthView authView() const { return m_authView; }
    SidebarIconButton *logoButton() const { return m_logo; }
    QList<SidebarNavItem *> navItems() const { return m_items; }
    RailSelectionIndicator *indicator() const { return m_indicator; }
    // Null for a guest.
    SidebarIconButton *notificationsButton() const;
    // Null while no update is shown.
    SidebarIconButton *updateButton() const;
    SidebarIconButton *avatarEntry() const { return m_avatarButton; }
    QString badgeText() const;
    // The avatar's border: width and colour.
    std::pair<double, QColor> avatarBorder() const;
    QWidget *entryArea() const;

    // The boxes the overlays are placed by, in window coordinates (none when not laid out).
    std::optional<QRectF> avatarBox() const;
    std::optional<QRectF> bellBox() const;
    // Where the title bar above the rail ends, in window coordinates; overlays stay below it.
    double titleBarBottom() const;

    AccountDrawer *drawer() const { return m_drawer; }
    QWidget *notificationsPanel() const { return m_panel; }
    OverlayPlacement drawerPlacement() const { return m_drawerPlacement; }
    OverlayPlacement panelPlacement() const { return m_panelPlacement; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSessionChanged();
    void rebuildAuthParts();
    void refreshBell();
    void refreshUpdate();
    void layoutEntries();
    void updateTabOrder();
    QWidget *makeDivider();

    ShellServices m_services;
    QPointer<ui::ShellNavigation> m_navigation;
    std::function<void(int)> m_onSelect;
    int m_selectedIndex = 0;
    SidebarAuthView m_authView;

    QVBoxLayout *m_column = nullptr;
    SidebarIconButton *m_logo = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_entries = nullptr;
    QList<SidebarNavItem *> m_items;
    RailSelectionIndicator *m_indicator = nullptr;
    QWidget *m_bellRow = nullptr;
    SidebarIconButton *m_bellButton = nullptr;
    QWidget *m_updateRow = nullptr;
    SidebarIconButton *m_updateButton = nullptr;
    SidebarIconButton *m_avatarButton = nullptr;
    QWidget *m_avatarHolder = nullptr;

    QPointer<AccountDrawer> m_drawer;
    QPointer<QWidget> m_panel;
    OverlayPlacement m_drawerPlacement {0, 0, 640, std::nullopt};
    OverlayPlacement m_panelPlacement;
    bool m_firstFrameDone = false;
};

} // namespace navro::shell
