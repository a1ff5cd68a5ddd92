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

#include <QAbstractScrollArea>
#include <QDir>
#include <QLabel>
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

    // The first visible widget under `root` that its parent cuts off: one that reaches outside its
    // parent, the content of a scroll area that does not scroll sideways (no scroll bar across,
    // no dragging) but is wider than it, or a one-line label narrower than its text. Empty when
    // nothing is cut off, else a description of the widget and where it is.
    static QString clippedWidget(QWidget *root)
    {
        const QList<QWidget *> all = root->findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (!w->isVisibleTo(root) || w->isWindow())
                continue;
            QWidget *parent = w->parentWidget();
            const auto *area
                = parent ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
            const auto describe = [root, w](const QString &what) -> QString {
                const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
                const auto *label = qobject_cast<const QLabel *>(w);
                return what + u' ' + QString::fromLatin1(w->metaObject()->className()) + u' '
                    + w->objectName()
                    + (label ? QStringLiteral(" \"") + label->text().left(30) + u'"' : QString())
                    + QStringLiteral(" at %1,%2 %3x%4")
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
            };
            if (area && parent == area->viewport()) {
                // A scroll area's content: sideways only when the area scrolls sideways.
                bool dragged = false;
                for (const QObject *child : area->children())
                    dragged = dragged
                        || QByteArray(child->metaObject()->className())
                            == QByteArrayLiteral("navro::HomeDragScroller");
                if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && !dragged
                    && w->width() > area->viewport()->width() + 1)
                    return describe(QStringLiteral("wider than its scroll area:"));
                continue;
            }
            if (parent && !parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
                return describe(QStringLiteral("outside its parent:"));
            if (const auto *label = qobject_cast<const QLabel *>(w);
                label && !label->text().isEmpty() && label->textFormat() != Qt::RichText) {
                if (!label->wordWrap() && label->width() + 1 < label->minimumSizeHint().width())
                    return describe(QStringLiteral("text cut:"));
                if (label->wordWrap() && label->height() + 1 < label->heightForWidth(label->width())
                    && label->maximumHeight() == QWIDGETSIZE_MAX)
                    return describe(QStringLiteral("lines cut:"));
            }
        }
        return {};
    }

private:
    QTemporaryDir m_dir;
    platform::PluginRegistry m_registry;
};

} // namespace navro::test
