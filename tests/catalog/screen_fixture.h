#pragma once

// Shared set-up of the catalog screen tests: a platform registry with preferences and an image
// disk store in a temporary folder, the stand-in service, and PNG screenshots saved under
// $NAVRO_TEST_OUTPUT/<folder>/.

#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/spring_card.h"
#include "tests/support/stand_in_service.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

namespace navro::test {

class ScreenFixture
{
public:
    ScreenFixture()
    {
        m_registry.setPreferences(
            platform::Preferences::open(m_dir.filePath(QStringLiteral("preferences.json"))));
        platform::setRegistry(&m_registry);
        standIn();
        cache::ImageDiskStore::setInstance(
            std::make_unique<cache::ImageDiskStore>(m_dir.filePath(QStringLiteral("support"))));
        auto &memory = cache::ImageMemoryCache::instance();
        memory.setMaximumCount(300);
        memory.setMaximumBytes(125829120);
    }

    // Saves the widget's picture as <folder>/<name>.png; true when written.
    static bool screenshot(QWidget *w, const QString &folder, const QString &name)
    {
        const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath())
            + QLatin1Char('/') + folder;
        QDir().mkpath(dir);
        return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // True when every network picture shown inside w has finished (loaded or failed) and none is
    // still fading in.
    static bool imagesSettled(QWidget *w)
    {
        const auto images = w->findChildren<ui::RoundedNetworkImage *>();
        for (const ui::RoundedNetworkImage *image : images)
            if (image->isVisible()
                && (image->state() == ui::RoundedNetworkImage::State::Loading
                    || image->isFadingIn()))
                return false;
        return true;
    }

private:
    QTemporaryDir m_dir;
    platform::PluginRegistry m_registry;
};

} // namespace navro::test
