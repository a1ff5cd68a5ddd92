#pragma once

// A window like the shell's content pane for the settings, help and feedback pages: a navigator
// whose first page stands for the page they were opened from, the page pushed on it, a registry
// with preferences, folders of a temporary home, the package information and a recording URL
// launcher, and PNG screenshots under $NAVRO_TEST_OUTPUT/settings/.

#include "app/platform/package_info.h"
#include "app/platform/paths.h"
#include "app/platform/preferences.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/route.h"
#include "app/ui/style.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/support/overscroll.h"
#include "tests/support/test_platform.h"
#include "tests/support/ui_waits.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace navro::test {

// The folders of a temporary home.
class TemporaryHomePaths : public platform::Paths
{
public:
    explicit TemporaryHomePaths(const QString &home)
        : m_home(home)
    { }
    std::optional<QString> temporaryDir() const override { return m_home + "/tmp-shared"; }
    std::optional<QString> applicationSupportDir() const override { return made("/support"); }
    std::optional<QString> documentsDir() const override { return m_home + "/Documents"; }
    std::optional<QString> downloadsDir() const override { return m_home + "/Downloads"; }
    std::optional<QString> videosDir() const override { return m_home + "/Videos"; }
    std::optional<QString> applicationTemporaryDir() const override { return made("/cache"); }
    std::optional<QString> applicationDocumentsDir() const override { return made("/documents"); }

private:
    std::optional<QString> made(const char *folder) const
    {
        const QString path = m_home + QLatin1String(folder);
        QDir().mkpath(path);
        return path;
    }
    QString m_home;
};

class ScreenWindow
{
public:
    ScreenWindow(QSize size, const std::function<QWidget *(QWidget *)> &page)
    {
        platform.registry.setPreferences(
            platform::Preferences::open(home.filePath(QStringLiteral("preferences.json"))));
        platform.registry.setPaths(std::make_unique<TemporaryHomePaths>(home.path()));
        platform.registry.setPackageInfo(
            std::make_unique<platform::PackageInfo>(QStringLiteral("Navro Zuzad - Free"),
                QStringLiteral("1.11.0+5003"), QStringLiteral("navro_app")));
        window->resize(size);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, ui::style::windowBackground);
        pal.setColor(QPalette::Base, ui::style::windowBackground);
        window->setPalette(pal);
        window->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new ui::Navigator(window.get());
        layout->addWidget(navigator);
        navigator->push(new ui::Route([](QWidget *parent) {
            auto *below = new QLabel(QStringLiteral("The page below"), parent);
            below->setAlignment(Qt::AlignCenter);
            return below;
        }),
            false);
        navigator->push(new ui::Route([this, page](QWidget *parent) {
            shown = page(parent);
            return shown;
        }),
            false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
    }
    ~ScreenWindow() { ui::ToastService::resetForTests(); }

    platform::Preferences &preferences() { return platform.registry.preferences(); }

    void screenshot(const QString &name)
    {
        // The settled look: what animates has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(tweensAtRest(window.get()), 5000);
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath())
            + QStringLiteral("/settings");
        QDir().mkpath(dir);
        // No page scrolls into empty space below its content.
        const QStringList overscrolled = navro::test::overscrolledAreas(window.get());
        QVERIFY2(overscrolled.isEmpty(), qPrintable(overscrolled.join(QLatin1Char('\n'))));
        QVERIFY(window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The dialog open over the window (the newest), or nullptr.
    ui::OverlayDialog *dialog() const
    {
        const QList<ui::OverlayDialog *> open = ui::OverlayDialog::openOver(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }

    // The toast on screen: its title and message, or empty texts.
    static QPair<QString, QString> toast()
    {
        ui::ToastBanner *banner = ui::ToastService::currentBanner();
        if (!banner)
            return {};
        return {banner->title().value_or(QString()), banner->message()};
    }

    QTemporaryDir home;
    TestPlatform platform;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ui::Navigator *navigator = nullptr;
    QWidget *shown = nullptr;
};

// The visible child of `root` of type W whose text is `text` (buttons and labels), or nullptr.
template<typename W> W *findText(QWidget *root, const QString &text)
{
    for (W *w : root->findChildren<W *>()) {
        if (w->isVisible() && w->property("text").toString() == text)
            return w;
    }
    return nullptr;
}

} // namespace navro::test
