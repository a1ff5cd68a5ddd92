#pragma once

#include "app/shell/shell_screens.h"
#include "app/shell/shell_section_host.h"
#include "app/shell/shell_services.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace navro::ui {
class Navigator;
class ShellNavigation;
class WindowTitleBar;
} // namespace navro::ui

namespace navro::shell {

class ShellContentPane;
class Sidebar;

// The window content after the agreement gate: the title bar across the top, the sidebar rail on
// the left and the content pane with its own navigator. The pane's first page holds the four
// section pages (created once, kept alive); every other screen is pushed onto the pane's
// navigator, so the title bar and the rail stay in place.
class DesktopShell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int sectionCount = 4;
    // Makes the four section pages, in section order (home, browse, manga library, community).
    using SectionPagesBuilder = ShellScreens::SectionPagesBuilder;

    // Takes ownership of navigation. initialIndex is applied once, clamped to the pages. Without
    // pages the shell uses the ones registered with its screens, else placeholders.
    DesktopShell(ShellServices services, ui::ShellNavigation *navigation, int initialIndex = 0,
        SectionPagesBuilder pages = {}, QWidget *parent = nullptr);

    // The placeholder pages used until the section screens exist.
    static QList<QWidget *> placeholderPages();

    // Sets the section and pops the pane's navigator back to the section pages.
    void switchShellSection(int index);

    ui::ShellNavigation *navigation() const { return m_navigation; }
    ui::Navigator *navigator() const { return m_navigator; }
    Sidebar *sidebar() const { return m_sidebar; }
    ui::WindowTitleBar *titleBar() const { return m_titleBar; }
    ShellContentPane *contentPane() const { return m_pane; }
    ShellSectionHost *sectionHost() const { return m_host; }
    QList<QWidget *> pages() const { return m_pages; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShellServices m_services;
    ui::ShellNavigation *m_navigation;
    QList<QWidget *> m_pages;
    ui::WindowTitleBar *m_titleBar = nullptr;
    Sidebar *m_sidebar = nullptr;
    ShellContentPane *m_pane = nullptr;
    ui::Navigator *m_navigator = nullptr;
    QPointer<ShellSectionHost> m_host;
    bool m_initialized = false;
    bool m_firstFramePainted = false;
};

} // namespace navro::shell
