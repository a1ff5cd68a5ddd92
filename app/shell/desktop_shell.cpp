/*
 * Builds the shell in one constructor pass: pages first, then the starting index, then the sidebar
 * and the pane around the same ShellNavigation. That object is the shared state: a section chosen
 * in the sidebar goes through switchShellSection into its index, and indexChanged brings the new
 * index back to the sidebar. The section pages are handed to a host that the navigator's first
 * route creates.
 */
#include "app/shell/desktop_shell.h"

#include "app/core/common/detached.h"
#include "app/shell/section_placeholder_page.h"
#include "app/shell/shell_content_pane.h"
#include "app/shell/shell_section_host.h"
#include "app/shell/sidebar.h"
#include "app/ui/navigator.h"
#include "app/ui/shell_navigation.h"
#include "app/ui/style.h"
#include "app/ui/window_title_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace navro::shell {

QList<QWidget *> DesktopShell::placeholderPages()
{
    return {new SectionPlaceholderPage(QStringLiteral("Home")),
        new SectionPlaceholderPage(QStringLiteral("Browse")),
        new SectionPlaceholderPage(QStringLiteral("Manga")),
        new SectionPlaceholderPage(QStringLiteral("Community"))};
}

DesktopShell::DesktopShell(ShellServices services, ui::ShellNavigation *navigation,
    int initialIndex, SectionPagesBuilder pages, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_navigation(navigation)
{
    setObjectName(QStringLiteral("desktopShell"));
    // Used without a check, so navigation must not be null.
    m_navigation->setParent(this);
    if (!pages)
        pages = m_services.screens.sectionPages();
    // A builder passed in wins over the registered one. The registered one can be empty too, hence
    // this second test before the placeholders.
    m_pages = pages ? pages() : placeholderPages();

    // The initial section, applied once.
    if (!m_initialized) {
        // Keeps the upper bound at 0 when there are no pages, since std::clamp needs a range that
        // is not reversed. With four pages, 7 becomes 3 and -1 becomes 0.
        const int last = std::max(0, int(m_pages.size()) - 1);
        m_navigation->setIndex(std::clamp(initialIndex, 0, last));
        m_initialized = true;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new ui::WindowTitleBar(this);
    column->addWidget(m_titleBar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new Sidebar(
        m_services, *m_navigation, [this](int i) { switchShellSection(i); }, this);
    row->addWidget(m_sidebar);

    auto *paneBox = new QVBoxLayout;
    paneBox->setContentsMargins(8, 8, 8, 8);
    m_pane = new ShellContentPane(this);
    paneBox->addWidget(m_pane);
    row->addLayout(paneBox, 1);
    column->addLayout(row, 1);

    // The pane's navigator: whatever route is asked for, its first page is the section host,
    // shown at once.
    m_navigator = new ui::Navigator(nullptr, m_navigation->navigatorKey());
    m_pane->setContent(m_navigator);
    // The route's builder holds a guarded pointer, so if it runs after the shell is gone it
    // returns a bare widget instead of reading dead members.
    QPointer<DesktopShell> self(this);
    auto *first = new ui::Route([self](QWidget *parent) -> QWidget * {
        if (!self)
            return new QWidget(parent);
        auto *host = new ShellSectionHost(self->m_pages, *self->m_navigation, parent);
        self->m_host = host;
        return host;
    });
    detached(m_navigator->push(first, false));

    connect(
        m_navigation, &ui::ShellNavigation::indexChanged, m_sidebar, &Sidebar::setSelectedIndex);
}

void DesktopShell::switchShellSection(int index)
{
    m_navigation->setIndex(index);
    // Runs even if the index is already current, so choosing the same section again also leaves a
    // pushed screen.
    m_navigation->popToFirst();
}

void DesktopShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::style::windowBackground);
    if (m_firstFramePainted)
        return;
    m_firstFramePainted = true;
    // The start-up benchmark measures the time to the shell's first frame by this line.
    if (qEnvironmentVariableIsSet("NAVRO_FIRST_FRAME_MARKER")) {
        std::printf("navro_app: shell first frame %lld\n",
            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        // Output to a pipe is usually held in a buffer; flushing lets a reading process see the
        // line at once.
        std::fflush(stdout);
    }
}

} // namespace navro::shell
